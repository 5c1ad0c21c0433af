<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>DMM</name>
    <message>
        <location filename="../core/meter/dmm.cpp" line="+195"/>
        <source>The modem lines (DTR, RTS) of %1 could not be set; reading without them.</source>
        <translation>Die Steuerleitungen (DTR, RTS) von %1 ließen sich nicht setzen; es wird ohne sie gelesen.</translation>
    </message>
    <message>
        <location line="-90"/>
        <source>Connecting ...</source>
        <translation>Verbinde ...</translation>
    </message>
    <message>
        <location line="+196"/>
        <source>Reconnected %1 after %2 s</source>
        <translation>Wieder verbunden mit %1 nach %2 s</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Not connected</source>
        <translation>Nicht verbunden</translation>
    </message>
    <message>
        <location line="+50"/>
        <location line="+15"/>
        <location line="+162"/>
        <source>Connected %1</source>
        <translation>Verbunden mit %1</translation>
    </message>
    <message>
        <location line="-176"/>
        <source>Parser errors on %1</source>
        <translation>Unlesbare Daten auf %1</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>No data from %1</source>
        <translation>Keine Daten von %1</translation>
    </message>
    <message>
        <location line="+35"/>
        <location line="+168"/>
        <source>Connection to %1 lost.</source>
        <translation>Verbindung zu %1 verloren.</translation>
    </message>
    <message>
        <location line="-116"/>
        <source>Cannot open %1: remote meters are not available here</source>
        <translation>%1 lässt sich nicht öffnen: entfernte Messgeräte gibt es hier nicht</translation>
    </message>
    <message>
        <location line="+80"/>
        <source>The meter at %1 is offline</source>
        <translation>Das Messgerät an %1 ist offline</translation>
    </message>
</context>
<context>
    <name>DMMGraph</name>
    <message>
        <location filename="../ui/plot/dmmgraph.cpp" line="+163"/>
        <source>[sec]</source>
        <translation>[s]</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>[min]</source>
        <translation>[min]</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>[hour]</source>
        <translation>[h]</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>[day]</source>
        <translation>[Tag]</translation>
    </message>
    <message>
        <location line="+546"/>
        <source>Disconnect</source>
        <translation>Trennen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Stop recorder</source>
        <translation>Rekorder anhalten</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Start recorder</source>
        <translation>Rekorder starten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Clear graph</source>
        <translation>Graph löschen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Configure...</source>
        <translation>Einstellungen...</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Export data...</source>
        <translation>Daten exportieren...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Import data...</source>
        <translation>Daten importieren...</translation>
    </message>
</context>
<context>
    <name>DetectDialog</name>
    <message>
        <location filename="../ui/preferences/detectdialog.cpp" line="+30"/>
        <source>Detect meter</source>
        <translation>Messgerät erkennen</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Listening on %1 ...</source>
        <translation>Lausche an %1 ...</translation>
    </message>
    <message>
        <location line="+58"/>
        <source>Found %1 at %2 baud, %3 data bits, parity %4, %5 stop bits, values per measurement: %6. Pick your meter:</source>
        <translation>Gefunden: %1 mit %2 Baud, %3 Datenbits, Parität %4, %5 Stoppbits, Werte je Messung: %6. Wählen Sie Ihr Messgerät:</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>None of these: the found settings by hand</source>
        <translation>Keines davon: die gefundenen Einstellungen von Hand</translation>
    </message>
</context>
<context>
    <name>DmmPrefs</name>
    <message>
        <location filename="../ui/preferences/dmmprefs.cpp" line="+64"/>
        <source>DMM description (*.ini)</source>
        <translation>DMM-Beschreibung (*.ini)</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>A serial device, hid:VID:PID, hid:VID:PID:SERIAL, /dev/hidrawN, socket://HOST:PORT, rfc2217://HOST:PORT, or mqtt://[USER@]HOST[:PORT]/PREFIX (mqtts:// with TLS) for a meter another Ohmix publishes; its password comes from the environment variable OHMIX_MQTT_PASSWORD</source>
        <translation>Ein serielles Gerät, hid:VID:PID, hid:VID:PID:SERIAL, /dev/hidrawN, socket://HOST:PORT, rfc2217://HOST:PORT oder mqtt://[BENUTZER@]HOST[:PORT]/PRÄFIX (mqtts:// mit TLS) für ein Messgerät, das ein anderes Ohmix veröffentlicht; sein Passwort kommt aus der Umgebungsvariablen OHMIX_MQTT_PASSWORD</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Multimeter settings</source>
        <translation>Multimeter</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&lt;b&gt;Here you can configure the serial port and protocol for your DMM. There is also a number of predefined models.&lt;/b&gt;</source>
        <translation>&lt;b&gt;Hier stellen Sie die serielle Schnittstelle und das Protokoll Ihres Multimeters ein. Eine Reihe von Modellen ist bereits vordefiniert.&lt;/b&gt;</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Manual settings</source>
        <translation>Manuelle Einstellungen</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Reconnect automatically</source>
        <translation>Automatisch neu verbinden</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>When the connection to the meter is lost (a cable pulled out), open the same device again every 2 seconds. A running recording goes on, the outage stays a gap.</source>
        <translation>Geht die Verbindung zum Multimeter verloren (Kabel herausgezogen), wird dasselbe Gerät alle 2 Sekunden wieder geöffnet. Eine laufende Aufzeichnung geht weiter, der Ausfall bleibt eine Lücke.</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Detect</source>
        <translation>Erkennen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Listen on the port and find out which meter talks there.</source>
        <translation>Am Anschluss lauschen und herausfinden, welches Messgerät dort sendet.</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>CA file</source>
        <translation>CA-Datei</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Client certificate</source>
        <translation>Client-Zertifikat</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Client key</source>
        <translation>Client-Schlüssel</translation>
    </message>
    <message>
        <location line="+216"/>
        <source>No password here (the settings would keep it): set OHMIX_MQTT_PASSWORD.</source>
        <translation>Kein Passwort hier (die Einstellungen behielten es): OHMIX_MQTT_PASSWORD setzen.</translation>
    </message>
    <message>
        <location line="+166"/>
        <source>Load DMM description</source>
        <translation>DMM-Beschreibung laden</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Ohmix: Load DMM description</source>
        <translation>Ohmix: DMM-Beschreibung laden</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Could not read %1.</source>
        <translation>%1 konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Save DMM description</source>
        <translation>DMM-Beschreibung speichern</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Ohmix: Save DMM description</source>
        <translation>Ohmix: DMM-Beschreibung speichern</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Could not write %1.</source>
        <translation>%1 konnte nicht geschrieben werden.</translation>
    </message>
</context>
<context>
    <name>ExecutePrefs</name>
    <message>
        <location filename="../ui/preferences/executeprefs.cpp" line="+21"/>
        <source>External application</source>
        <translation>Externes Programm</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&lt;b&gt;Here you can configure if an external command is to be started and when.&lt;/b&gt;</source>
        <translation>&lt;b&gt;Hier legen Sie fest, ob und wann ein externes Kommando gestartet wird.&lt;/b&gt;</translation>
    </message>
</context>
<context>
    <name>GraphPrefs</name>
    <message>
        <location filename="../ui/preferences/graphprefs.cpp" line="+36"/>
        <source>Graph settings</source>
        <translation>Graph</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&lt;b&gt;Here you can configure the colors and drawing style for the graph.&lt;/b&gt;</source>
        <translation>&lt;b&gt;Hier stellen Sie die Farben und den Zeichenstil des Graphen ein.&lt;/b&gt;</translation>
    </message>
</context>
<context>
    <name>GuiPrefs</name>
    <message>
        <location filename="../ui/preferences/guiprefs.cpp" line="+40"/>
        <source>GUI settings</source>
        <translation>Oberfläche</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&lt;b&gt;Here you can configure Ohmix&apos;s visual appearance and behaviour.&lt;/b&gt;</source>
        <translation>&lt;b&gt;Hier stellen Sie Aussehen und Verhalten von Ohmix ein.&lt;/b&gt;</translation>
    </message>
</context>
<context>
    <name>IntegrationPrefs</name>
    <message>
        <location filename="../ui/preferences/integrationprefs.cpp" line="+22"/>
        <source>Integration</source>
        <translation>Integration</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&lt;b&gt;Here you can configure the parameter for the integration curve.&lt;/b&gt;</source>
        <translation>&lt;b&gt;Hier stellen Sie die Parameter der Integrationskurve ein.&lt;/b&gt;</translation>
    </message>
</context>
<context>
    <name>MainWid</name>
    <message>
        <location filename="../app/mainwid.cpp" line="+79"/>
        <source>This is the plotting area for the transient recorder. It is widely configurable by clicking the &lt;b&gt;config ...&lt;/b&gt; button to the right. Data aquisition may be started by hand, at a specific time or automatically triggered by the measured value itself &lt;i&gt;(See configuration dialog)&lt;/i&gt;&lt;p&gt;
The finest sampling period is one second, but it may also be configured to sample once a week or what ever you want.
&lt;p&gt;
&lt;b&gt;Note:&lt;/b&gt; Connecting to the DMM as well as a change of the measuring unit automatically clears the graph.</source>
        <translation>Dies ist die Zeichenfläche des Transientenrekorders. Über den Knopf &lt;b&gt;Einstellungen ...&lt;/b&gt; rechts lässt er sich vielfältig einstellen. Die Aufzeichnung kann von Hand, zu einer bestimmten Uhrzeit oder automatisch durch den Messwert selbst gestartet werden &lt;i&gt;(siehe Einstellungsdialog)&lt;/i&gt;.&lt;p&gt;
Die feinste Abtastperiode ist eine Sekunde; ebenso lässt sich einmal pro Woche oder in jedem anderen Abstand abtasten.
&lt;p&gt;
&lt;b&gt;Hinweis:&lt;/b&gt; Das Verbinden mit dem Multimeter und ein Wechsel der Messgröße löschen den Graphen automatisch.</translation>
    </message>
    <message>
        <location line="+256"/>
        <source>&lt;font size=+2&gt;&lt;b&gt;Unsaved data&lt;/b&gt;&lt;/font&gt;&lt;p&gt;Connecting clears the recorder, but you still have unsaved measured data in memory.&lt;p&gt;Do you want to export your unsaved data first?</source>
        <translation>&lt;font size=+2&gt;&lt;b&gt;Ungesicherte Daten&lt;/b&gt;&lt;/font&gt;&lt;p&gt;Das Verbinden leert den Rekorder, es sind aber noch ungesicherte Messdaten im Speicher.&lt;p&gt;Möchten Sie die ungesicherten Daten zuerst exportieren?</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Connect and clear</source>
        <translation>Verbinden und leeren</translation>
    </message>
    <message>
        <location line="+168"/>
        <source>Automatic start at %1</source>
        <translation>Automatischer Start um %1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Raising threshold %1</source>
        <translation>Steigende Schwelle %1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Falling threshold %1</source>
        <translation>Fallende Schwelle %1</translation>
    </message>
    <message>
        <location line="+44"/>
        <source>Not publishing: %1</source>
        <translation>Keine Veröffentlichung: %1</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>Not publishing to %1: %2</source>
        <translation>Keine Veröffentlichung an %1: %2</translation>
    </message>
    <message>
        <location line="+92"/>
        <source>Launched %1</source>
        <translation>%1 gestartet</translation>
    </message>
    <message>
        <location line="-25"/>
        <source>%1 is still running: launch skipped (%2 skipped so far).</source>
        <translation>%1 läuft noch: Start ausgelassen (bisher %2 ausgelassen).</translation>
    </message>
    <message>
        <location line="+39"/>
        <source>Couldn&apos;t launch %1: %2</source>
        <translation>%1 konnte nicht gestartet werden: %2</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>%1 terminated with exit code %2.</source>
        <translation>%1 wurde mit dem Rückgabewert %2 beendet.</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>&lt;font size=+2&gt;&lt;b&gt;Unsaved data&lt;/b&gt;&lt;/font&gt;&lt;p&gt;You still have unsaved measured data in memory. If you quit now it will be lost.&lt;p&gt;Do you want to export your unsaved data first?</source>
        <translation>&lt;font size=+2&gt;&lt;b&gt;Ungesicherte Daten&lt;/b&gt;&lt;/font&gt;&lt;p&gt;Es sind noch ungesicherte Messdaten im Speicher. Wenn Sie jetzt beenden, gehen sie verloren.&lt;p&gt;Möchten Sie die ungesicherten Daten zuerst exportieren?</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Quit without saving</source>
        <translation>Beenden ohne zu sichern</translation>
    </message>
    <message>
        <location filename="../app/mainwid_restore.cpp" line="+93"/>
        <source>No journal can be kept in %1: a crash would lose the recording.</source>
        <translation>In %1 kann kein Journal geführt werden: ein Absturz würde die Aufzeichnung verlieren.</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Nothing to restore from %1: %2</source>
        <translation>Nichts wiederherzustellen aus %1: %2</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>Ohmix: Restore</source>
        <translation>Ohmix: Wiederherstellen</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Ohmix was not closed properly. Restore the recording of %1 to %2 (%3 samples)?</source>
        <translation>Ohmix wurde nicht ordnungsgemäß beendet. Die Aufzeichnung von %1 bis %2 (%3 Messwerte) wiederherstellen?</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Restore</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <location line="-7"/>
        <source>Save to file...</source>
        <translation>In Datei speichern...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Discard</source>
        <translation>Verwerfen</translation>
    </message>
    <message>
        <location line="+48"/>
        <source>The journal was damaged: the %1 complete samples before the damage were restored.</source>
        <translation>Das Journal war beschädigt: die %1 vollständigen Messwerte vor der Beschädigung wurden wiederhergestellt.</translation>
    </message>
    <message>
        <location line="-115"/>
        <source>Save the recording</source>
        <translation>Aufzeichnung speichern</translation>
    </message>
    <message>
        <location line="+55"/>
        <source>Another window of Ohmix was not closed properly. Save its recording of %1 to %2 (%3 samples) to a file?</source>
        <translation>Ein anderes Fenster von Ohmix wurde nicht ordnungsgemäß beendet. Seine Aufzeichnung von %1 bis %2 (%3 Messwerte) in eine Datei speichern?</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Keep for the next start</source>
        <translation>Für den nächsten Start behalten</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>Could not restore %1: the journal %2 cannot be moved aside: %3</source>
        <translation>%1 konnte nicht wiederhergestellt werden: das Journal %2 lässt sich nicht beiseitelegen: %3</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>Could not write %1: %2</source>
        <translation>%1 konnte nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The recording of another window was saved in %1</source>
        <translation>Die Aufzeichnung eines anderen Fensters wurde in %1 gespeichert</translation>
    </message>
</context>
<context>
    <name>MainWin</name>
    <message>
        <location filename="../app/mainwin.cpp" line="+220"/>
        <source>Not protected against a crash: %1</source>
        <translation>Nicht gegen einen Absturz geschützt: %1</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>&lt;h1&gt;Ohmix %1&lt;/h1&gt;&lt;hr&gt;&lt;div align=right&gt;&lt;i&gt;A simple recorder for DMM&apos;s&lt;/i&gt;&lt;/div&gt;&lt;p align=justify&gt;A simple display software for a variety of digital multimeter. Currently confirmed are:&lt;table&gt;%2&lt;/table&gt;Other compatible models may work also.&lt;/p&gt;&lt;p&gt;Ohmix features min/max memory and a configurable recorder with import/export and printing function. Sampling may be started manually, at a given time or triggered by a measured threshold. Additionally an external program may be started when given thresholds are reached.&lt;/p&gt;&lt;p align=justify&gt;Ohmix is written using the platform independent toolkit Qt from The Qt Company in version %3.&lt;/p&gt;</source>
        <translation>&lt;h1&gt;Ohmix %1&lt;/h1&gt;&lt;hr&gt;&lt;div align=right&gt;&lt;i&gt;Ein einfacher Rekorder für Digitalmultimeter&lt;/i&gt;&lt;/div&gt;&lt;p align=justify&gt;Eine einfache Anzeigesoftware für eine Vielzahl von Digitalmultimetern. Bestätigt sind derzeit:&lt;table&gt;%2&lt;/table&gt;Andere kompatible Modelle funktionieren möglicherweise ebenfalls.&lt;/p&gt;&lt;p&gt;Ohmix bietet einen Min/Max-Speicher und einen einstellbaren Rekorder mit Import, Export und Druckfunktion. Die Aufzeichnung kann von Hand, zu einer bestimmten Uhrzeit oder beim Überschreiten einer Messschwelle gestartet werden. Zusätzlich kann beim Erreichen bestimmter Schwellen ein externes Programm gestartet werden.&lt;/p&gt;&lt;p align=justify&gt;Ohmix ist mit dem plattformunabhängigen Toolkit Qt von The Qt Company in der Version %3 geschrieben.&lt;/p&gt;</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>&lt;p&gt;Ohmix is free software: you can redistribute it and/or modify it under the terms of the GNU General Public License, version 3 or (at your option) any later version. It comes with NO WARRANTY.&lt;/p&gt;</source>
        <translation>&lt;p&gt;Ohmix ist freie Software: Sie können es unter den Bedingungen der GNU General Public License, Version 3 oder (nach Ihrer Wahl) jeder späteren Version, weitergeben und/oder verändern. Es wird OHNE JEDE GEWÄHRLEISTUNG bereitgestellt.&lt;/p&gt;</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Ohmix: Welcome!</source>
        <translation>Ohmix: Willkommen!</translation>
    </message>
</context>
<context>
    <name>MeterDetector</name>
    <message>
        <location filename="../core/meter/detector.cpp" line="+258"/>
        <source>Cannot open %1: %2</source>
        <translation>%1 lässt sich nicht öffnen: %2</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>No serial port found.</source>
        <translation>Keine serielle Schnittstelle gefunden.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>No data. Is the meter&apos;s interface switched on, and is the cable plugged into the meter? Optical cables need DTR or RTS to power them.</source>
        <translation>Keine Daten. Ist die Schnittstelle des Messgeräts eingeschaltet und steckt das Kabel im Messgerät? Optische Kabel brauchen DTR oder RTS als Stromversorgung.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Frames of %1 arrive at %2 baud, but they do not decode steadily: check the cable and the meter&apos;s mode, or try this protocol by hand.</source>
        <translation>Bei %2 Baud kommen Rahmen von %1 an, lassen sich aber nicht stetig auswerten: Prüfen Sie das Kabel und die Betriebsart des Messgeräts oder versuchen Sie dieses Protokoll von Hand.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Data arrive, but in no known format: the meter may use a protocol Ohmix does not know.</source>
        <translation>Es kommen Daten an, aber in keinem bekannten Format: Das Messgerät verwendet vielleicht ein Protokoll, das Ohmix nicht kennt.</translation>
    </message>
    <message>
        <location line="+63"/>
        <source>Listening on %1 at %2 ...</source>
        <translation>Lausche an %1 mit %2 ...</translation>
    </message>
</context>
<context>
    <name>MqttClient</name>
    <message>
        <location filename="../core/mqtt/mqttclient.cpp" line="+197"/>
        <source>No broker host given.</source>
        <translation>Kein Broker-Host angegeben.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Cannot read the CA certificate file %1.</source>
        <translation>Die CA-Zertifikatsdatei %1 lässt sich nicht lesen.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>A client certificate needs its key, and a key its certificate.</source>
        <translation>Ein Client-Zertifikat braucht seinen Schlüssel und ein Schlüssel sein Zertifikat.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Cannot read the client certificate file %1.</source>
        <translation>Die Client-Zertifikatsdatei %1 lässt sich nicht lesen.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Cannot read the client key file %1.</source>
        <translation>Die Client-Schlüsseldatei %1 lässt sich nicht lesen.</translation>
    </message>
    <message>
        <location line="+49"/>
        <source>The MQTT library cannot make a client: %1.</source>
        <translation>Die MQTT-Bibliothek kann keinen Client anlegen: %1.</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>The last will on %1 cannot be set: %2.</source>
        <translation>Der letzte Wille auf %1 lässt sich nicht setzen: %2.</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>The user name cannot be set: %1.</source>
        <translation>Der Benutzername lässt sich nicht setzen: %1.</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>TLS cannot be set up with these files: %1.</source>
        <translation>TLS lässt sich mit diesen Dateien nicht einrichten: %1.</translation>
    </message>
    <message>
        <location line="+25"/>
        <location line="+58"/>
        <source>Cannot connect to %1:%2: %3</source>
        <translation>Keine Verbindung zu %1:%2: %3</translation>
    </message>
    <message>
        <location line="-17"/>
        <source>Cannot connect to %1:%2: no answer from the broker within %3 s.</source>
        <translation>Keine Verbindung zu %1:%2: keine Antwort des Brokers innerhalb von %3 s.</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>The connection to %1:%2 ended: %3</source>
        <translation>Die Verbindung zu %1:%2 ist beendet: %3</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>The broker %1:%2 refused the connection: %3</source>
        <translation>Der Broker %1:%2 hat die Verbindung abgelehnt: %3</translation>
    </message>
</context>
<context>
    <name>MqttUrl</name>
    <message>
        <location filename="../core/mqtt/mqtturl.cpp" line="+86"/>
        <source>Bad broker address %1: %2.</source>
        <translation>Ungültige Broker-Adresse %1: %2.</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>unknown kind %1:// (known: mqtt://, mqtts://)</source>
        <translation>unbekannte Art %1:// (bekannt: mqtt://, mqtts://)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>it starts with neither mqtt:// nor mqtts://</source>
        <translation>sie beginnt weder mit mqtt:// noch mit mqtts://</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>a &quot;%&quot; in the user name is not followed by two hex digits</source>
        <translation>auf ein „%“ im Benutzernamen folgen keine zwei Hexadezimalziffern</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>a &quot;%&quot; in the password is not followed by two hex digits</source>
        <translation>auf ein „%“ im Passwort folgen keine zwei Hexadezimalziffern</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>a password needs a user name</source>
        <translation>ein Passwort braucht einen Benutzernamen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>an empty user name before &quot;@&quot;</source>
        <translation>ein leerer Benutzername vor „@“</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>the IPv6 address has no closing &quot;]&quot;</source>
        <translation>der IPv6-Adresse fehlt die schließende „]“</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 is no IPv6 address</source>
        <translation>%1 ist keine IPv6-Adresse</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>unexpected text after the IPv6 address</source>
        <translation>unerwarteter Text nach der IPv6-Adresse</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>an IPv6 address goes in brackets ([::1])</source>
        <translation>eine IPv6-Adresse steht in eckigen Klammern ([::1])</translation>
    </message>
    <message>
        <location line="+5"/>
        <location line="+6"/>
        <source>no broker host</source>
        <translation>kein Broker-Host</translation>
    </message>
    <message>
        <location line="-3"/>
        <source>the host %1 has a character no host name has</source>
        <translation>der Host %1 enthält ein Zeichen, das kein Hostname enthält</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>the port must be a number from 1 to 65535</source>
        <translation>der Port muss eine Zahl von 1 bis 65535 sein</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>no topic prefix after the host (%1HOST/PREFIX)</source>
        <translation>kein Topic-Präfix nach dem Host (%1HOST/PRÄFIX)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>the topic prefix %1 ends with &quot;/&quot;</source>
        <translation>das Topic-Präfix %1 endet mit „/“</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>the topic prefix %1 has an empty level</source>
        <translation>das Topic-Präfix %1 hat eine leere Ebene</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>the topic prefix %1 has a wildcard (&quot;+&quot; or &quot;#&quot;)</source>
        <translation>das Topic-Präfix %1 enthält einen Platzhalter („+“ oder „#“)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>the topic prefix has a NUL character</source>
        <translation>das Topic-Präfix enthält ein NUL-Zeichen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>topics starting with &quot;$&quot; belong to the broker</source>
        <translation>Topics, die mit „$“ beginnen, gehören dem Broker</translation>
    </message>
</context>
<context>
    <name>Outbox</name>
    <message>
        <location filename="../core/mqtt/outbox.cpp" line="+706"/>
        <source>Cannot make the outbox folder %1: %2</source>
        <translation>Der Ausgangsordner %1 lässt sich nicht anlegen: %2</translation>
    </message>
    <message>
        <location line="+5"/>
        <location line="+217"/>
        <source>Cannot write in the outbox folder %1: %2</source>
        <translation>In den Ausgangsordner %1 lässt sich nicht schreiben: %2</translation>
    </message>
    <message>
        <location line="-212"/>
        <source>The outbox folder %1 is in use by another Ohmix program.</source>
        <translation>Der Ausgangsordner %1 wird von einem anderen Ohmix-Programm benutzt.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Cannot lock the outbox folder %1: %2</source>
        <translation>Der Ausgangsordner %1 lässt sich nicht sperren: %2</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>The folder %1 holds %2, which is no file of an outbox.</source>
        <translation>Der Ordner %1 enthält %2, das keine Datei eines Ausgangs ist.</translation>
    </message>
    <message>
        <location line="+37"/>
        <source>Cannot read the outbox file %1: %2</source>
        <translation>Die Ausgangsdatei %1 lässt sich nicht lesen: %2</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>The outbox file %1 is not an outbox&apos;s.</source>
        <translation>Die Datei %1 ist keine Ausgangsdatei.</translation>
    </message>
    <message>
        <location line="+90"/>
        <source>The outbox files in %1 are out of order.</source>
        <translation>Die Ausgangsdateien in %1 sind nicht in Ordnung.</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Cannot write the outbox file %1: %2</source>
        <translation>Die Ausgangsdatei %1 lässt sich nicht schreiben: %2</translation>
    </message>
    <message>
        <location line="+61"/>
        <source>The outbox is not open.</source>
        <translation>Der Ausgang ist nicht geöffnet.</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>A record of %1 bytes is too long for the outbox in %2.</source>
        <translation>Ein Datensatz von %1 Bytes ist zu lang für den Ausgang in %2.</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>Cannot write to the outbox in %1: %2</source>
        <translation>In den Ausgang in %1 lässt sich nicht schreiben: %2</translation>
    </message>
</context>
<context>
    <name>PortName</name>
    <message>
        <location filename="../core/transport/portname.cpp" line="+70"/>
        <source>No port given.</source>
        <translation>Kein Anschluss angegeben.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Bad port name &quot;%1&quot;: blanks at its start or end.</source>
        <translation>Ungültiger Anschlussname „%1“: Leerzeichen am Anfang oder Ende.</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>Bad port name %1: unknown kind %2:// (known: socket://, rfc2217://, mqtt://, mqtts://).</source>
        <translation>Ungültiger Portname %1: unbekannte Art %2:// (bekannt: socket://, rfc2217://, mqtt://, mqtts://).</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>a serial device (/dev/ttyUSB0), hid:VID:PID, hid:VID:PID:SERIAL, /dev/hidrawN, socket://HOST:PORT, rfc2217://HOST:PORT, or a meter published through an MQTT broker: mqtt://[USER[:PASSWORD]@]HOST[:PORT]/PREFIX or mqtts://...</source>
        <translation>ein serielles Gerät (/dev/ttyUSB0), hid:VID:PID, hid:VID:PID:SERIAL, /dev/hidrawN, socket://HOST:PORT, rfc2217://HOST:PORT oder ein über einen MQTT-Broker veröffentlichtes Messgerät: mqtt://[BENUTZER[:PASSWORT]@]HOST[:PORT]/PRÄFIX oder mqtts://...</translation>
    </message>
</context>
<context>
    <name>PublishSettings</name>
    <message>
        <location filename="../core/settings/settings.cpp" line="+527"/>
        <source>Enter the broker&apos;s address: mqtt://HOST[:PORT] or mqtts://HOST[:PORT].</source>
        <translation>Geben Sie die Adresse des Brokers ein: mqtt://HOST[:PORT] oder mqtts://HOST[:PORT].</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>No password in the broker&apos;s address: the settings file would keep it. Leave it out and set the environment variable OHMIX_MQTT_PASSWORD.</source>
        <translation>Kein Passwort in der Adresse des Brokers: die Einstellungsdatei würde es aufbewahren. Lassen Sie es weg und setzen Sie die Umgebungsvariable OHMIX_MQTT_PASSWORD.</translation>
    </message>
</context>
<context>
    <name>Publisher</name>
    <message>
        <location filename="../core/remote/publisher.cpp" line="+227"/>
        <source>Cannot keep a record in %1: %2</source>
        <translation>Ein Datensatz lässt sich in %1 nicht aufbewahren: %2</translation>
    </message>
    <message>
        <location line="+190"/>
        <source>Connecting to %1: %2 queued</source>
        <translation>Verbinde mit %1: %2 in der Warteschlange</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Publishing to %1</source>
        <translation>Veröffentliche an %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Publishing to %1: %2 queued</source>
        <translation>Veröffentliche an %1: %2 in der Warteschlange</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Broker %1 unreachable: %2 queued</source>
        <translation>Broker %1 nicht erreichbar: %2 in der Warteschlange</translation>
    </message>
</context>
<context>
    <name>ReadEvent</name>
    <message>
        <location filename="../core/meter/protocols/metex14polling.cpp" line="+11"/>
        <source>14 bytes ASCII, polling (Metex/Voltcraft)</source>
        <translation>14 Byte ASCII, abgefragt (Metex/Voltcraft)</translation>
    </message>
    <message>
        <location filename="../core/meter/protocols/peaktech11.cpp" line="+54"/>
        <source>11 bytes ASCII, continuous (PeakTech 451)</source>
        <translation>11 Byte ASCII, fortlaufend (PeakTech 451)</translation>
    </message>
    <message>
        <location filename="../core/meter/protocols/voltcraft14.cpp" line="+11"/>
        <source>14 bytes ASCII, continuous (Voltcraft)</source>
        <translation>14 Byte ASCII, fortlaufend (Voltcraft)</translation>
    </message>
    <message>
        <location filename="../core/meter/protocols/voltcraft15.cpp" line="+11"/>
        <source>15 bytes ASCII, continuous (Voltcraft)</source>
        <translation>15 Byte ASCII, fortlaufend (Voltcraft)</translation>
    </message>
    <message>
        <location filename="../core/meter/protocols/m9803r.cpp" line="+140"/>
        <source>11 bytes binary, continuous (M9803R)</source>
        <translation>11 Byte binär, fortlaufend (M9803R)</translation>
    </message>
    <message>
        <location filename="../core/meter/protocols/vc820.cpp" line="+106"/>
        <source>14 bytes binary, continuous (VC820)</source>
        <translation>14 Byte binär, fortlaufend (VC820)</translation>
    </message>
    <message>
        <location filename="../core/meter/protocols/isotech22.cpp" line="+167"/>
        <source>22 bytes ASCII, continuous (IsoTech)</source>
        <translation>22 Byte ASCII, fortlaufend (IsoTech)</translation>
    </message>
    <message>
        <location filename="../core/meter/protocols/vc940.cpp" line="+194"/>
        <source>11 bytes binary, continuous (VC940)</source>
        <translation>11 Byte binär, fortlaufend (VC940)</translation>
    </message>
    <message>
        <location filename="../core/meter/protocols/qm1537.cpp" line="+227"/>
        <source>14 bytes ASCII/binary, continuous (QM1537)</source>
        <translation>14 Byte ASCII/binär, fortlaufend (QM1537)</translation>
    </message>
    <message>
        <location filename="../core/meter/protocols/rs22812.cpp" line="+317"/>
        <source>9 bytes binary, continuous (RS 22-812)</source>
        <translation>9 Byte binär, fortlaufend (RS 22-812)</translation>
    </message>
    <message>
        <location filename="../core/meter/protocols/vc870.cpp" line="+308"/>
        <source>23 bytes ASCII, continuous (VC870)</source>
        <translation>23 Byte ASCII, fortlaufend (VC870)</translation>
    </message>
</context>
<context>
    <name>RecorderPrefs</name>
    <message>
        <location filename="../ui/preferences/recorderprefs.cpp" line="+24"/>
        <source>Recorder settings</source>
        <translation>Rekorder</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&lt;b&gt;Here you can configure the sampling frequency and start options for the recorder.&lt;/b&gt;</source>
        <translation>&lt;b&gt;Hier stellen Sie die Abtastrate und die Startbedingungen des Rekorders ein.&lt;/b&gt;</translation>
    </message>
</context>
<context>
    <name>RemoteMeter</name>
    <message>
        <location filename="../core/remote/remotemeter.cpp" line="+132"/>
        <source>Cannot open %1: %2</source>
        <translation>%1 lässt sich nicht öffnen: %2</translation>
    </message>
</context>
<context>
    <name>ScalePrefs</name>
    <message>
        <location filename="../ui/preferences/scaleprefs.cpp" line="+90"/>
        <source>Scale settings</source>
        <translation>Skala</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&lt;b&gt;Here you can configure the vertical scale of the recorder and the length (in time) of the window.&lt;/b&gt;</source>
        <translation>&lt;b&gt;Hier stellen Sie die senkrechte Skala des Rekorders und die Länge (in Zeit) des Fensters ein.&lt;/b&gt;</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <location filename="../app/welcome.cpp" line="+36"/>
        <source>Ohmix: Welcome!</source>
        <translation>Ohmix: Willkommen!</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>&lt;font size=+2&gt;&lt;b&gt;Welcome!&lt;/b&gt;&lt;/font&gt;&lt;p&gt;This seems to be your first invocation of Ohmix (Or you have deleted it&apos;s configuration file).&lt;p&gt;Ohmix has created the file %1 in your home directory to save its settings.</source>
        <translation>&lt;font size=+2&gt;&lt;b&gt;Willkommen!&lt;/b&gt;&lt;/font&gt;&lt;p&gt;Sie starten Ohmix anscheinend zum ersten Mal (oder haben seine Konfigurationsdatei gelöscht).&lt;p&gt;Ohmix hat die Datei %1 in Ihrem Benutzerverzeichnis angelegt, um seine Einstellungen zu speichern.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>&lt;font size=+2&gt;&lt;b&gt;Welcome!&lt;/b&gt;&lt;/font&gt;&lt;p&gt;This seems to be your first invocation of Ohmix (Or you have deleted it&apos;s configuration file).&lt;p&gt;Ohmix could not create the file %1 to save its settings: %2. Settings made now last until Ohmix ends.</source>
        <translation>&lt;font size=+2&gt;&lt;b&gt;Willkommen!&lt;/b&gt;&lt;/font&gt;&lt;p&gt;Sie starten Ohmix anscheinend zum ersten Mal (oder haben seine Konfigurationsdatei gelöscht).&lt;p&gt;Ohmix konnte die Datei %1 zum Speichern seiner Einstellungen nicht anlegen: %2. Was Sie jetzt einstellen, gilt bis zum Ende von Ohmix.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>&lt;font size=+2&gt;&lt;b&gt;Welcome!&lt;/b&gt;&lt;/font&gt;&lt;p&gt;You seem to have upgraded &lt;b&gt;Ohmix&lt;/b&gt; from a version prior to 0.8.4 Please check your configuration. There are some new parameter to be configured.</source>
        <translation>&lt;font size=+2&gt;&lt;b&gt;Willkommen!&lt;/b&gt;&lt;/font&gt;&lt;p&gt;Sie haben &lt;b&gt;Ohmix&lt;/b&gt; anscheinend von einer Version vor 0.8.4 aktualisiert. Bitte prüfen Sie Ihre Einstellungen. Es gibt einige neue Parameter einzustellen.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&lt;p&gt;Thank you for choosing &lt;b&gt;Ohmix&lt;/b&gt;.</source>
        <translation>&lt;p&gt;Danke, dass Sie sich für &lt;b&gt;Ohmix&lt;/b&gt; entschieden haben.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Your config file has convertet to the new format.
Please check your color settings, because it can&apos;t be converted automatic.
Your old config ~/.ohmixrc was remaned to ~/.ohmixrc.old.</source>
        <translation>Ihre Konfigurationsdatei wurde in das neue Format umgewandelt.
Bitte prüfen Sie Ihre Farbeinstellungen, denn diese lassen sich nicht automatisch umwandeln.
Ihre alte Konfiguration ~/.ohmixrc wurde in ~/.ohmixrc.old umbenannt.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Continue</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <location filename="../core/settings/settings.cpp" line="-369"/>
        <source>%1 is not in the settings format</source>
        <translation>%1 hat nicht das Format einer Einstellungsdatei</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 is not a folder</source>
        <translation>%1 ist kein Ordner</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 is read-only</source>
        <translation>%1 ist schreibgeschützt</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>the folder %1 cannot be written</source>
        <translation>in den Ordner %1 kann nicht geschrieben werden</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 could not be saved</source>
        <translation>%1 konnte nicht gespeichert werden</translation>
    </message>
</context>
<context>
    <name>TcpTransport</name>
    <message>
        <location filename="../core/transport/tcptransport.cpp" line="+156"/>
        <location line="+8"/>
        <source>Cannot connect to %1: %2</source>
        <translation>Keine Verbindung zu %1: %2</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>the connection was closed</source>
        <translation>die Verbindung wurde geschlossen</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Cannot connect to %1: no answer within %2 s</source>
        <translation>Keine Verbindung zu %1: keine Antwort innerhalb von %2 s</translation>
    </message>
</context>
<context>
    <name>TipDlg</name>
    <message>
        <location filename="../app/tipdlg.cpp" line="+17"/>
        <source>Welcome</source>
        <translation>Willkommen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Ohmix is a small DMM (Digital Multi Meter) readout software for Linux/UNIX and since version 0.8.11 for Mac OSX. Windows is also supported since 0.9.5.&lt;p&gt;If you don&apos;t want to see these tips, tick the check box below. You can switch them on again in the preferences dialog.</source>
        <translation>Ohmix ist ein kleines Programm zum Auslesen von Digitalmultimetern (DMM) für Linux/UNIX und seit Version 0.8.11 für Mac OS X. Seit 0.9.5 wird auch Windows unterstützt.&lt;p&gt;Wenn Sie diese Tipps nicht sehen möchten, kreuzen Sie das Kästchen unten an. Im Einstellungsdialog können Sie sie wieder einschalten.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Ohmix can&apos;t connect?</source>
        <translation>Ohmix kann sich nicht verbinden?</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Ohmix needs read and write permission for the serial device of your meter (for example /dev/ttyS0 or /dev/ttyUSB0). On Linux, ask your administrator to add your user to the group that owns the device (usually &lt;b&gt;dialout&lt;/b&gt;: &lt;tt&gt;sudo usermod -aG dialout $USER&lt;/tt&gt;), then log in again. Under Windows the group policies decide who may use a COM port.</source>
        <translation>Ohmix braucht Lese- und Schreibrechte für die serielle Schnittstelle Ihres Messgeräts (zum Beispiel /dev/ttyS0 oder /dev/ttyUSB0). Unter Linux bitten Sie Ihren Administrator, Ihren Benutzer in die Gruppe aufzunehmen, der das Gerät gehört (meist &lt;b&gt;dialout&lt;/b&gt;: &lt;tt&gt;sudo usermod -aG dialout $USER&lt;/tt&gt;), und melden sich danach neu an. Unter Windows entscheiden die Gruppenrichtlinien, wer eine COM-Schnittstelle benutzen darf.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Quick help</source>
        <translation>Schnelle Hilfe</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Every window of Ohmix has context help: press the context help button in the title bar (or &lt;b&gt;Shift+F1&lt;/b&gt;), then click on any control to learn what it does.</source>
        <translation>Jedes Fenster von Ohmix hat eine Kontexthilfe: Drücken Sie den Hilfeknopf in der Titelleiste (oder &lt;b&gt;Umschalt+F1&lt;/b&gt;) und klicken Sie dann auf ein Bedienelement, um zu erfahren, was es tut.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>To configure Ohmix go to the preferences dialog. The preferences dialog can be reached by &lt;b&gt;File-&gt;Configure&lt;/b&gt;</source>
        <translation>Ohmix wird im Einstellungsdialog eingerichtet. Sie erreichen ihn über &lt;b&gt;Datei-&gt;Konfigurieren&lt;/b&gt;</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Measuring averaged values</source>
        <translation>Gemittelte Werte messen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Raise the recorder&apos;s &lt;b&gt;Sample every&lt;/b&gt; value to record averages: with 10 s and a meter that sends about one value per second, every point of the graph is the average of the last ten measurements.</source>
        <translation>Erhöhen Sie beim Rekorder den Wert &lt;b&gt;Abtasten alle&lt;/b&gt;, um Mittelwerte aufzuzeichnen: Mit 10 s und einem Messgerät, das etwa einen Wert pro Sekunde sendet, ist jeder Punkt des Graphen der Mittelwert der letzten zehn Messungen.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Configuration file</source>
        <translation>Konfigurationsdatei</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Ohmix writes a small configuration file (/Ohmix/Ohmix.conf) that holds the window geometry and all other settings. Where it lives depends on your platform (on Linux in ~/.config). Remove it together with the program.</source>
        <translation>Ohmix schreibt eine kleine Konfigurationsdatei (/Ohmix/Ohmix.conf) mit der Fenstergeometrie und allen anderen Einstellungen. Wo sie liegt, hängt von Ihrer Plattform ab (unter Linux in ~/.config). Entfernen Sie sie zusammen mit dem Programm.</translation>
    </message>
</context>
<context>
    <name>UIConfigDlg</name>
    <message>
        <location filename="../ui/preferences/UIConfigDlg.ui" line="+14"/>
        <source>Ohmix: Preferences</source>
        <translation>Ohmix: Einstellungen</translation>
    </message>
    <message>
        <location line="+125"/>
        <source>&amp;Factory defaults</source>
        <translation>&amp;Werkseinstellungen</translation>
    </message>
</context>
<context>
    <name>UIDmmPrefs</name>
    <message>
        <location filename="../ui/preferences/UIDmmPrefs.ui" line="+18"/>
        <source>&amp;Meter</source>
        <translation>&amp;Messgerät</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>&lt;b&gt;Select yor DMM or set parameter manually&lt;/b&gt;</source>
        <translation>&lt;b&gt;Wählen Sie Ihr Multimeter oder stellen Sie die Parameter von Hand ein&lt;/b&gt;</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Choose your multimeter here. If your model is not listed and you find settings that work with it, please report them on the Ohmix issue tracker so that it can be added.</source>
        <translation>Wählen Sie hier Ihr Multimeter. Wenn Ihr Modell fehlt und Sie passende Einstellungen finden, melden Sie sie bitte im Fehlerverfolgungssystem von Ohmix, damit es aufgenommen werden kann.</translation>
    </message>
    <message>
        <location line="+14"/>
        <location line="+1"/>
        <source>Load Settings</source>
        <translation>Einstellungen laden</translation>
    </message>
    <message>
        <location line="+5"/>
        <location line="+1"/>
        <source>Save Settings</source>
        <translation>Einstellungen speichern</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Port settings</source>
        <translation>Schnittstelle</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>External device setup</source>
        <translation>Schnittstelle extern einrichten</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>&amp;Port:</source>
        <translation>&amp;Port:</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Choose the serial device here. &lt;i&gt;(Hint for DOS people: /dev/ttyS0 corresponds to COM1. /dev/ttyS1 to COM2 ...)&lt;/i&gt;</source>
        <translation>Wählen Sie hier die serielle Schnittstelle. &lt;i&gt;(Hinweis für DOS-Kenner: /dev/ttyS0 entspricht COM1, /dev/ttyS1 COM2 ...)&lt;/i&gt;</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Baud &amp;rate:</source>
        <translation>Baud&amp;rate:</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Baud rate of the serial line. If your meter does not connect, try a lower baud rate: one meter documented for 1200 baud worked only at 600 baud.</source>
        <translation>Baudrate der seriellen Leitung. Wenn sich Ihr Messgerät nicht verbindet, versuchen Sie eine niedrigere Baudrate: Ein für 1200 Baud beschriebenes Gerät lief nur mit 600 Baud.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>600 baud</source>
        <translation>600 Baud</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>1200 baud</source>
        <translation>1200 Baud</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>1800 baud</source>
        <translation>1800 Baud</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>2400 baud</source>
        <translation>2400 Baud</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>4800 baud</source>
        <translation>4800 Baud</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>9600 baud</source>
        <translation>9600 Baud</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>19200 baud</source>
        <translation>19200 Baud</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>&amp;Bits:</source>
        <translation>&amp;Bits:</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Number of bits for serial communication.</source>
        <translation>Anzahl der Datenbits der seriellen Übertragung.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>5 bits</source>
        <translation>5 Bits</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>6 bits</source>
        <translation>6 Bits</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>7 bits</source>
        <translation>7 Bits</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>8 bits</source>
        <translation>8 Bits</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Parit&amp;y</source>
        <translation>Parit&amp;ät</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Parity for serial communication. May be None, Odd or Even.</source>
        <translation>Parität der seriellen Übertragung: Keine, Ungerade oder Gerade.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Even</source>
        <translation>Gerade</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Odd</source>
        <translation>Ungerade</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>&amp;Stop bits:</source>
        <translation>&amp;Stoppbits:</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Number of stop bits for serial communication.</source>
        <translation>Anzahl der Stoppbits der seriellen Übertragung.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>1 Stop bit</source>
        <translation>1 Stoppbit</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>2 Stop bits</source>
        <translation>2 Stoppbits</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>&amp;Digits</source>
        <translation>S&amp;tellen</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Number of display digits.
&lt;ul&gt;&lt;li&gt;3 1/2 - 2000 Counts&lt;/li&gt;
&lt;li&gt;3 3/4 - 4000 Counts&lt;/li&gt;
&lt;li&gt;4 1/2 - 20000 Counts&lt;/li&gt;
&lt;li&gt;4 3/4 - 40000 Counts&lt;/li&gt;
&lt;/ul&gt;</source>
        <translation>Anzahl der Stellen der Anzeige.
&lt;ul&gt;&lt;li&gt;3 1/2 - 2000 Digits&lt;/li&gt;
&lt;li&gt;3 3/4 - 4000 Digits&lt;/li&gt;
&lt;li&gt;4 1/2 - 20000 Digits&lt;/li&gt;
&lt;li&gt;4 3/4 - 40000 Digits&lt;/li&gt;
&lt;/ul&gt;</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>2000</source>
        <translation>2000</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>4000</source>
        <translation>4000</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>20000</source>
        <translation>20000</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>50000</source>
        <translation>50000</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>100000</source>
        <translation>100000</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>200000</source>
        <translation>200000</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>400000</source>
        <translation>400000</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>1000000</source>
        <translation>1000000</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>6000</source>
        <translation>6000</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>40000</source>
        <translation>40000</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>RTS</source>
        <translation>RTS</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>CTS</source>
        <translation>CTS</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>DSR</source>
        <translation>DSR</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>DTR</source>
        <translation>DTR</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Protocol</source>
        <translation>Protokoll</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The protocol your meter sends. If your meter is not listed, try the existing protocols; when one works, please report the settings on the Ohmix issue tracker.</source>
        <translation>Das Protokoll, das Ihr Messgerät sendet. Fehlt Ihr Gerät in der Liste, probieren Sie die vorhandenen Protokolle aus; wenn eines funktioniert, melden Sie die Einstellungen bitte im Fehlerverfolgungssystem von Ohmix.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>&amp;Number of values:</source>
        <translation>&amp;Anzahl Werte:</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Some meters send several lines with different values for one measurement. Set how many lines belong to one measurement; only the first value is used as the main value.</source>
        <translation>Manche Messgeräte senden für eine Messung mehrere Zeilen mit verschiedenen Werten. Stellen Sie ein, wie viele Zeilen zu einer Messung gehören; nur der erste Wert dient als Hauptwert.</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>&lt;b&gt;The settings of this model have not been confirmed yet.&lt;/b&gt; If you own this meter, please report on the Ohmix issue tracker whether they work.</source>
        <translation>&lt;b&gt;Die Einstellungen dieses Modells sind noch nicht bestätigt.&lt;/b&gt; Wenn Sie dieses Messgerät besitzen, melden Sie bitte im Fehlerverfolgungssystem von Ohmix, ob sie funktionieren.</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>If your multimeter is not in the list, find its settings by hand. When they work, please report them together with the model name on the Ohmix issue tracker so that the model can be added to the list.</source>
        <translation>Wenn Ihr Multimeter nicht in der Liste steht, ermitteln Sie seine Einstellungen von Hand. Wenn sie funktionieren, melden Sie sie bitte zusammen mit dem Modellnamen im Fehlerverfolgungssystem von Ohmix, damit das Modell in die Liste aufgenommen werden kann.</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Publis&amp;hing</source>
        <translation>&amp;Veröffentlichen</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Publish readings</source>
        <translation>Messwerte veröffentlichen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Send every reading of this meter to an MQTT broker, as ohmix-log --publish does: a record on PREFIX/reading, the state on PREFIX/status. What the broker has not taken yet waits on disk.</source>
        <translation>Jeden Messwert dieses Messgeräts an einen MQTT-Broker senden, wie es ohmix-log --publish tut: einen Datensatz auf PRÄFIX/reading, den Zustand auf PRÄFIX/status. Was der Broker noch nicht angenommen hat, wartet auf der Festplatte.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Bro&amp;ker:</source>
        <translation>Bro&amp;ker:</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>mqtt://host:1883</source>
        <translation>mqtt://host:1883</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>mqtt://[USER@]HOST[:PORT], or mqtts://[USER@]HOST[:PORT] for TLS. A password is not kept here: set it in the environment variable OHMIX_MQTT_PASSWORD.</source>
        <translation>mqtt://[BENUTZER@]HOST[:PORT] oder mqtts://[BENUTZER@]HOST[:PORT] für TLS. Ein Passwort wird hier nicht aufbewahrt: setzen Sie es in der Umgebungsvariablen OHMIX_MQTT_PASSWORD.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>&amp;Topic prefix:</source>
        <translation>&amp;Topic-Präfix:</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>One or more topic levels, such as lab/bench1/dmm: the readings go to PREFIX/reading.</source>
        <translation>Eine oder mehrere Topic-Ebenen, etwa labor/platz1/dmm: die Messwerte gehen an PRÄFIX/reading.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>CA f&amp;ile:</source>
        <translation>CA-&amp;Datei:</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>mqtts: the certificate authority to check the broker against; empty: the system&apos;s</source>
        <translation>mqtts: die Zertifizierungsstelle, gegen die der Broker geprüft wird; leer: die des Systems</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Browse for the CA file</source>
        <translation>Die CA-Datei suchen</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+17"/>
        <location line="+17"/>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <location line="-29"/>
        <source>Client c&amp;ertificate:</source>
        <translation>Client-&amp;Zertifikat:</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>mqtts: a client certificate, for a broker that asks for one</source>
        <translation>mqtts: ein Client-Zertifikat für einen Broker, der eines verlangt</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Browse for the client certificate</source>
        <translation>Das Client-Zertifikat suchen</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>C&amp;lient key:</source>
        <translation>Client-Sch&amp;lüssel:</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>mqtts: the client certificate&apos;s key</source>
        <translation>mqtts: der Schlüssel des Client-Zertifikats</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Browse for the client key</source>
        <translation>Den Client-Schlüssel suchen</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Home Assistant discovery</source>
        <translation>Home-Assistant-Erkennung</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Announce the meter to Home Assistant (homeassistant/sensor/.../config) on every connect.</source>
        <translation>Das Messgerät bei jeder Verbindung bei Home Assistant anmelden (homeassistant/sensor/.../config).</translation>
    </message>
</context>
<context>
    <name>UIExecutePrefs</name>
    <message>
        <location filename="../ui/preferences/UIExecutePrefs.ui" line="+13"/>
        <source>Check this if you want Ohmix to execute an external command when given thresholds are reached (Falling or raising edge).</source>
        <translation>Kreuzen Sie dies an, wenn Ohmix beim Erreichen der angegebenen Schwelle ein externes Kommando ausführen soll (fallende oder steigende Flanke).</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Execute external command at given threshold</source>
        <translation>Externes Kommando an der Schwelle ausführen</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Threshold</source>
        <translation>Schwelle</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Call command on raising edge.</source>
        <translation>Kommando bei steigender Flanke aufrufen.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Raising edge</source>
        <translation>&amp;Steigende Flanke</translation>
    </message>
    <message>
        <location line="+6"/>
        <location line="+27"/>
        <source>Threshold:</source>
        <translation>Schwelle:</translation>
    </message>
    <message>
        <location line="-20"/>
        <source>Threshold for raising edge.&lt;p&gt;
You can enter your values with a suffix like m, u, n, p, k, M, G, T&lt;br&gt;Example:&lt;br&gt;
10k - 10000&lt;br&gt;100m - 0.1</source>
        <translation>Schwelle für die steigende Flanke.&lt;p&gt;
Sie können Werte mit einem Suffix wie m, u, n, p, k, M, G, T eingeben&lt;br&gt;Beispiel:&lt;br&gt;
10k - 10000&lt;br&gt;100m - 0,1</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Call command on falling edge.</source>
        <translation>Kommando bei fallender Flanke aufrufen.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Falling edge</source>
        <translation>&amp;Fallende Flanke</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Threshold for falling edge.&lt;p&gt;
You can enter your values with a suffix like m, u, n, p, k, M, G, T&lt;br&gt;Example:&lt;br&gt;
10k - 10000&lt;br&gt;100m - 0.1</source>
        <translation>Schwelle für die fallende Flanke.&lt;p&gt;
Sie können Werte mit einem Suffix wie m, u, n, p, k, M, G, T eingeben&lt;br&gt;Beispiel:&lt;br&gt;
10k - 10000&lt;br&gt;100m - 0,1</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Command</source>
        <translation>Kommando</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Check this if you want Ohmix to disconnect (close the serial port) before executing the external command.</source>
        <translation>Kreuzen Sie dies an, wenn Ohmix die Verbindung trennen (die serielle Schnittstelle schließen) soll, bevor es das externe Kommando ausführt.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Disconnect before executing command</source>
        <translation>Vor dem Ausführen die Verbindung trennen</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Enter here the external command to be executed.</source>
        <translation>Geben Sie hier das auszuführende externe Kommando ein.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Browse</source>
        <translation>Durchsuchen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Here you can browse your harddisk for the external command (Altenative to directly typing it into the field to the left).</source>
        <translation>Hier können Sie Ihre Festplatte nach dem externen Kommando durchsuchen (statt es direkt in das Feld links einzutippen).</translation>
    </message>
</context>
<context>
    <name>UIGraphPrefs</name>
    <message>
        <location filename="../ui/preferences/UIGraphPrefs.ui" line="+12"/>
        <source>Colors</source>
        <translation>Farben</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Click this button to change the background color of the recorder graph.</source>
        <translation>Klicken Sie hier, um die Hintergrundfarbe des Rekordergraphen zu ändern.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>&amp;Background</source>
        <translation>&amp;Hintergrund</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Click this button to change the color of the grid and grid text in the recorder.</source>
        <translation>Klicken Sie hier, um die Farbe des Gitters und seiner Beschriftung im Rekorder zu ändern.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>&amp;Grid</source>
        <translation>&amp;Gitter</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Click this button so change the color of the data graph in the recorder.</source>
        <translation>Klicken Sie hier, um die Farbe der Messkurve im Rekorder zu ändern.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>&amp;Data</source>
        <translation>&amp;Daten</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Click this button to change the color of the cursor at the current sampling position in the recorder.</source>
        <translation>Klicken Sie hier, um die Farbe des Cursors an der aktuellen Aufzeichnungsposition im Rekorder zu ändern.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Cu&amp;rsor</source>
        <translation>&amp;Cursor</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Start threshold</source>
        <translation>Startschwelle</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>E&amp;xternal threshold</source>
        <translation>E&amp;xterne Schwelle</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Drawing style</source>
        <translation>Zeichenstil</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Data:</source>
        <translation>Daten:</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>No line</source>
        <translation>Keine Linie</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Solid line</source>
        <translation>Durchgezogene Linie</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Dotted line</source>
        <translation>Gepunktete Linie</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Width:</source>
        <translation>Breite:</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Here you can choose the line width of the data graph in the recorder.</source>
        <translation>Hier wählen Sie die Linienbreite der Messkurve im Rekorder.</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Data points:</source>
        <translation>Datenpunkte:</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>No points</source>
        <translation>Keine Punkte</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Circle</source>
        <translation>Kreis</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Square</source>
        <translation>Quadrat</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Diamond</source>
        <translation>Raute</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Large Circle</source>
        <translation>Großer Kreis</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Large Square</source>
        <translation>Großes Quadrat</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Large Diamond</source>
        <translation>Große Raute</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Large X</source>
        <translation>Großes X</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Crosshair cursor</source>
        <translation>Fadenkreuz</translation>
    </message>
</context>
<context>
    <name>UIGuiPrefs</name>
    <message>
        <location filename="../ui/preferences/UIGuiPrefs.ui" line="+24"/>
        <source>Display</source>
        <translation>Anzeige</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>Show</source>
        <translation>Zeigen</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>Click this button to change the color of the numerical display for the dmm.</source>
        <translation>Klicken Sie hier, um die Farbe der Zahlenanzeige des Multimeters zu ändern.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Back&amp;ground</source>
        <translation>&amp;Hintergrund</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>Click this button to change the color of the text in the numerical display.</source>
        <translation>Klicken Sie hier, um die Farbe der Schrift in der Zahlenanzeige zu ändern.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>&amp;Text</source>
        <translation>&amp;Schrift</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Show bargraph</source>
        <translation>Balkenanzeige zeigen</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>Show Min/Max</source>
        <translation>Min/Max zeigen</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>At program exit</source>
        <translation>Beim Beenden</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>When this option is checked Ohmix will alert you if you are going to overwrite or loose unsaved data (import, quit).</source>
        <translation>Ist diese Option angekreuzt, warnt Ohmix Sie, bevor ungesicherte Daten überschrieben werden oder verloren gehen (Import, Beenden).</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Alert unsaved data</source>
        <translation>Vor ungesicherten Daten warnen</translation>
    </message>
    <message>
        <location line="+10"/>
        <location line="+13"/>
        <source>When this option is checked the window position and size saved and restored in the next session.</source>
        <translation>Ist diese Option angekreuzt, werden Fensterposition und -größe gespeichert und beim nächsten Start wiederhergestellt.</translation>
    </message>
    <message>
        <location line="-10"/>
        <source>Save window position</source>
        <translation>Fensterposition speichern</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Save window size</source>
        <translation>Fenstergröße speichern</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Toolbar</source>
        <translation>Werkzeugleisten</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>Check this if you want text labels in the toolbar.</source>
        <translation>Kreuzen Sie dies an, wenn die Werkzeugleisten Beschriftungen zeigen sollen.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Icons with text label</source>
        <translation>Symbole mit Beschriftung</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>DMM toolbar</source>
        <translation>DMM-Leiste</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Graph toolbar</source>
        <translation>Rekorder-Leiste</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>File toolbar</source>
        <translation>Datei-Leiste</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Help toolbar</source>
        <translation>Hilfe-Leiste</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Show tip of the day</source>
        <translation>Tipp des Tages zeigen</translation>
    </message>
</context>
<context>
    <name>UIIntegrationPrefs</name>
    <message>
        <location filename="../ui/preferences/UIIntegrationPrefs.ui" line="+14"/>
        <source>Show integration</source>
        <translation>Integration zeigen</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Colors</source>
        <translation>Farben</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Integration graph</source>
        <translation>Integrationskurve</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Integration threshold</source>
        <translation>Integrationsschwelle</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Drawing style</source>
        <translation>Zeichenstil</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Line style:</source>
        <translation>Linienstil:</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>No line</source>
        <translation>Keine Linie</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Solid line</source>
        <translation>Durchgezogene Linie</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Dotted line</source>
        <translation>Gepunktete Linie</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Width:</source>
        <translation>Breite:</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Point style:</source>
        <translation>Punktstil:</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>No points</source>
        <translation>Keine Punkte</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Circle</source>
        <translation>Kreis</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Square</source>
        <translation>Quadrat</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Diamond</source>
        <translation>Raute</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Large Circle</source>
        <translation>Großer Kreis</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Large Square</source>
        <translation>Großes Quadrat</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Large Diamond</source>
        <translation>Große Raute</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Large X</source>
        <translation>Großes X</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Graph</source>
        <translation>Kurve</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Scale:</source>
        <translation>Skalierung:</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Scaling factor for integration curve.&lt;p&gt;
You can enter your values with a suffix like m, u, n, p, k, M, G, T&lt;br&gt;Example:&lt;br&gt;
10k - 10000&lt;br&gt;100m - 0.1</source>
        <translation>Skalierungsfaktor der Integrationskurve.&lt;p&gt;
Sie können Werte mit einem Suffix wie m, u, n, p, k, M, G, T eingeben&lt;br&gt;Beispiel:&lt;br&gt;
10k - 10000&lt;br&gt;100m - 0,1</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Offset:</source>
        <translation>Versatz:</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Amplitude offset for integration curve.&lt;p&gt;
You can enter your values with a suffix like m, u, n, p, k, M, G, T&lt;br&gt;Example:&lt;br&gt;
10k - 10000&lt;br&gt;100m - 0.1</source>
        <translation>Senkrechter Versatz der Integrationskurve.&lt;p&gt;
Sie können Werte mit einem Suffix wie m, u, n, p, k, M, G, T eingeben&lt;br&gt;Beispiel:&lt;br&gt;
10k - 10000&lt;br&gt;100m - 0,1</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Threshold:</source>
        <translation>Schwelle:</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>If sampled value gets below this offset the integration curve is reset to zero.&lt;p&gt;
You can enter your values with a suffix like m, u, n, p, k, M, G, T&lt;br&gt;Example:&lt;br&gt;
10k - 10000&lt;br&gt;100m - 0.1</source>
        <translation>Fällt der Messwert unter diese Schwelle, wird die Integrationskurve auf null zurückgesetzt.&lt;p&gt;
Sie können Werte mit einem Suffix wie m, u, n, p, k, M, G, T eingeben&lt;br&gt;Beispiel:&lt;br&gt;
10k - 10000&lt;br&gt;100m - 0,1</translation>
    </message>
</context>
<context>
    <name>UIMainWin</name>
    <message>
        <location filename="../app/UIMainWin.ui" line="+20"/>
        <source>Ohmix</source>
        <translation>Ohmix</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>&amp;DMM</source>
        <translation>D&amp;MM</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>&amp;Recorder</source>
        <translation>&amp;Rekorder</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>DMM</source>
        <translation>DMM</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Recorder</source>
        <translation>Rekorder</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <location line="+21"/>
        <location line="+290"/>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <location line="-263"/>
        <source>Display</source>
        <translation>Anzeige</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>&amp;Export</source>
        <translation>&amp;Exportieren</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;b&gt;Export recorder graph&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Exports the recorded data as a tab-separated text list. Each line holds the date (dd.mm.yyyy), the time (hh:mm:ss), the value and its unit.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;b&gt;Rekordergraph exportieren&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Exportiert die aufgezeichneten Daten als durch Tabulatoren getrennte Textliste. Jede Zeile enthält das Datum (tt.mm.jjjj), die Uhrzeit (hh:mm:ss), den Wert und seine Einheit.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Ctrl+E</source>
        <translation>Ctrl+E</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>&amp;Import</source>
        <translation>&amp;Importieren</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;b&gt;Import data into recorder&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Imports data that you have exported before. Files that do not look like an export of Ohmix are rejected.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;b&gt;Daten in den Rekorder importieren&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Importiert Daten, die Sie zuvor exportiert haben. Dateien, die nicht nach einem Export von Ohmix aussehen, werden abgewiesen.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Ctrl+I</source>
        <translation>Ctrl+I</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>&amp;Print</source>
        <translation>&amp;Drucken</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;b&gt;Print recorder graph&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Opens a dialog where you can enter a title and a comment for the print-out. The printer can be set up there as well; printing into a file is possible.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;b&gt;Rekordergraph drucken&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Öffnet einen Dialog, in dem Sie einen Titel und einen Kommentar für den Ausdruck eingeben. Dort lässt sich auch der Drucker einrichten; das Drucken in eine Datei ist möglich.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Ctrl+P</source>
        <translation>Ctrl+P</translation>
    </message>
    <message>
        <location line="+12"/>
        <location line="+71"/>
        <source>&amp;Configure</source>
        <translation>&amp;Konfigurieren</translation>
    </message>
    <message>
        <location line="-68"/>
        <location line="+71"/>
        <location line="+74"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;b&gt;Configure Ohmix&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Opens the configuration dialog, where you set up the appearance, the multimeter and the recorder.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;b&gt;Ohmix konfigurieren&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Öffnet den Einstellungsdialog, in dem Sie das Aussehen, das Multimeter und den Rekorder einrichten.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <location line="-142"/>
        <source>F2</source>
        <translation>F2</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;b&gt;Quit Ohmix&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Quits Ohmix. If the recorder holds data that you have not exported yet, you are offered to save it first.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;b&gt;Ohmix beenden&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Beendet Ohmix. Hält der Rekorder Daten, die Sie noch nicht exportiert haben, wird Ihnen angeboten, sie zuerst zu sichern.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Ctrl+Q</source>
        <translation>Ctrl+Q</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>&amp;Connect</source>
        <translation>&amp;Verbinden</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;b&gt;Connect to the Multimeter&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Establishes the serial connection to the multimeter. While Ohmix is not connected the serial port is free for other software.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;b&gt;Mit dem Multimeter verbinden&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Stellt die serielle Verbindung zum Multimeter her. Solange Ohmix nicht verbunden ist, steht die serielle Schnittstelle anderen Programmen frei.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Ctrl+C</source>
        <translation>Ctrl+C</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>&amp;Reset</source>
        <translation>&amp;Zurücksetzen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;b&gt;Reset min/max values&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Resets the minimum and maximum values of the display. This is possible at any time.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;b&gt;Min/Max-Werte zurücksetzen&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Setzt den kleinsten und größten Wert der Anzeige zurück. Das ist jederzeit möglich.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Ctrl+R</source>
        <translation>Ctrl+R</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Shift+F2</source>
        <translation>Shift+F2</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>&amp;Start</source>
        <translation>&amp;Starten</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;b&gt;Start the recorder&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Starts the recorder in manual mode. The recorder options are set in the configuration dialog (F2).&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;b&gt;Rekorder starten&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Startet den Rekorder von Hand. Die Optionen des Rekorders stellen Sie im Einstellungsdialog ein (F2).&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Ctrl+S</source>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>S&amp;top</source>
        <translation>S&amp;toppen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;b&gt;Stop the recorder&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Stops the recorder, whichever way it was started.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;b&gt;Rekorder anhalten&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Hält den Rekorder an, wie auch immer er gestartet wurde.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Ctrl+X</source>
        <translation>Ctrl+X</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>&amp;Clear</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;b&gt;Clear the recorder graph&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Clears the graph. A running recorder goes on recording.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;b&gt;Rekordergraph löschen&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Löscht den Graphen. Ein laufender Rekorder zeichnet weiter auf.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Del</source>
        <translation>Del</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>C&amp;onfigure</source>
        <translation>K&amp;onfigurieren</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Ctrl+F2</source>
        <translation>Ctrl+F2</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>&amp;On version</source>
        <translation>&amp;Über Ohmix</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Shows the about box with the version of Ohmix and the confirmed multimeter models.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Zeigt das Info-Fenster mit der Version von Ohmix und den bestätigten Multimetermodellen.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>&amp;Tip of the day</source>
        <translation>&amp;Tipp des Tages</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Show tip of the day.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Tipp des Tages zeigen.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>&amp;Direct Help</source>
        <translation>&amp;Direkthilfe</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;b&gt;Direct Help&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Switches to direct help: click on any control afterwards to get an explanation of it.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;b&gt;Direkthilfe&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Schaltet in die Direkthilfe: Klicken Sie danach auf ein Bedienelement, um eine Erklärung dazu zu erhalten.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Shift+F1</source>
        <translation>Shift+F1</translation>
    </message>
</context>
<context>
    <name>UIPrintDlg</name>
    <message>
        <location filename="../ui/recording/UIPrintDlg.ui" line="+6"/>
        <source>Ohmix: Print graph ...</source>
        <translation>Ohmix: Graph drucken ...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Print ...</source>
        <translation>Drucken ...</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Printer:</source>
        <translation>Drucker:</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>This label shows the currently selected printer. Click the button to the right to configure the printer. &lt;i&gt;(You have to select a printer in order to be able to print)&lt;/i&gt;</source>
        <translation>Hier steht der gewählte Drucker. Mit dem Knopf rechts richten Sie den Drucker ein. &lt;i&gt;(Zum Drucken muss ein Drucker gewählt sein)&lt;/i&gt;</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Please select printer -&gt;</source>
        <translation>Bitte Drucker wählen -&gt;</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Click here to configure the printer.</source>
        <translation>Klicken Sie hier, um den Drucker einzurichten.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Configure ...</source>
        <translation>Einrichten ...</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Enter a title for the document &lt;i&gt;(Optional)&lt;/i&gt;</source>
        <translation>Geben Sie einen Titel für das Dokument ein &lt;i&gt;(optional)&lt;/i&gt;</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Comment</source>
        <translation>Kommentar</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Here you may enter an comment which will be printed on top of the page &lt;i&gt;(Optional)&lt;/i&gt;</source>
        <translation>Hier können Sie einen Kommentar eingeben, der oben auf die Seite gedruckt wird &lt;i&gt;(optional)&lt;/i&gt;</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Direct help (SHIFT+F1)</source>
        <translation>Direkthilfe (Umschalt+F1)</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Click here to print.</source>
        <translation>Klicken Sie hier, um zu drucken.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Print</source>
        <translation>&amp;Drucken</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Click here to abort printing.</source>
        <translation>Klicken Sie hier, um das Drucken abzubrechen.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
</context>
<context>
    <name>UIRecorderPrefs</name>
    <message>
        <location filename="../ui/preferences/UIRecorderPrefs.ui" line="+32"/>
        <source>Sampling</source>
        <translation>Abtastung</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Sample &amp;every:</source>
        <translation>&amp;Abtasten alle:</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Specify the sampling period. See unit to the right.</source>
        <translation>Geben Sie das Abtastintervall an. Die Einheit steht rechts daneben.</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Unit for sampling period.</source>
        <translation>Einheit des Abtastintervalls.</translation>
    </message>
    <message>
        <location line="+4"/>
        <location line="+59"/>
        <location line="+431"/>
        <source>Seconds</source>
        <translation>Sekunden</translation>
    </message>
    <message>
        <location line="-485"/>
        <location line="+59"/>
        <location line="+431"/>
        <source>Minutes</source>
        <translation>Minuten</translation>
    </message>
    <message>
        <location line="-485"/>
        <location line="+59"/>
        <location line="+431"/>
        <source>Hours</source>
        <translation>Stunden</translation>
    </message>
    <message>
        <location line="-485"/>
        <location line="+59"/>
        <location line="+431"/>
        <source>Days</source>
        <translation>Tage</translation>
    </message>
    <message>
        <location line="-482"/>
        <source>Sample t&amp;ime:</source>
        <translation>Aufzeichnungs&amp;dauer:</translation>
    </message>
    <message>
        <location line="+13"/>
        <location line="+431"/>
        <source>Maximum sampling time. When this time expires, the recorder is stopped automatically.</source>
        <translation>Höchste Dauer der Aufzeichnung. Ist sie abgelaufen, hält der Rekorder automatisch an.</translation>
    </message>
    <message>
        <location line="-428"/>
        <source>∞</source>
        <translation>∞</translation>
    </message>
    <message>
        <location line="+16"/>
        <location line="+431"/>
        <source>Unit for maximum sampling time.</source>
        <translation>Einheit der höchsten Aufzeichnungsdauer.</translation>
    </message>
    <message>
        <location line="-401"/>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Select this entry if you want to manually start the transient recorder. Use the &lt;b&gt;Start&lt;/b&gt; and &lt;b&gt;Stop&lt;/b&gt; buttons in the main window to start/stop sampling.</source>
        <translation>Wählen Sie dies, wenn Sie den Transientenrekorder von Hand starten möchten. Mit den Knöpfen &lt;b&gt;Starten&lt;/b&gt; und &lt;b&gt;Stoppen&lt;/b&gt; im Hauptfenster starten und beenden Sie die Aufzeichnung.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&amp;Manual</source>
        <translation>&amp;Von Hand</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Select this entry if you want the transient recorder to be started at a predefined time.</source>
        <translation>Wählen Sie dies, wenn der Transientenrekorder zu einer festgelegten Uhrzeit starten soll.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&amp;Predefined time</source>
        <translation>&amp;Uhrzeit</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>Hour of start time.</source>
        <translation>Stunde der Startzeit.</translation>
    </message>
    <message>
        <location line="+27"/>
        <location line="+37"/>
        <source>:</source>
        <translation>:</translation>
    </message>
    <message>
        <location line="-27"/>
        <source>Minutes of start time.</source>
        <translation>Minute der Startzeit.</translation>
    </message>
    <message>
        <location line="+37"/>
        <source>Seconds of start time.</source>
        <translation>Sekunde der Startzeit.</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>Select this entry if you want the transient recorder to be started by the measured value.&lt;ul&gt;&lt;li&gt;&lt;b&gt;Raising edge&lt;/b&gt;: sampling starts when the value gets bigger than the threshold.&lt;/li&gt;&lt;li&gt;&lt;b&gt;Falling edge&lt;/b&gt;: sampling starts when the value gets lower than the threshold.&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>Wählen Sie dies, wenn der Transientenrekorder durch den Messwert gestartet werden soll.&lt;ul&gt;&lt;li&gt;&lt;b&gt;Steigende Flanke&lt;/b&gt;: Die Aufzeichnung beginnt, wenn der Wert über die Schwelle steigt.&lt;/li&gt;&lt;li&gt;&lt;b&gt;Fallende Flanke&lt;/b&gt;: Die Aufzeichnung beginnt, wenn der Wert unter die Schwelle fällt.&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&amp;Trigger</source>
        <translation>Durch &amp;Messwert</translation>
    </message>
    <message>
        <location line="+40"/>
        <source>Trigger sampling on raising edge.</source>
        <translation>Aufzeichnung bei steigender Flanke auslösen.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&amp;Raising edge</source>
        <translation>&amp;Steigende Flanke</translation>
    </message>
    <message>
        <location line="+26"/>
        <location line="+60"/>
        <source>Threshold:</source>
        <translation>Schwelle:</translation>
    </message>
    <message>
        <location line="-44"/>
        <source>Threshold for raising edge.&lt;p&gt;
You can enter your values with a suffix like m, u, n, p, k, M, G, T&lt;br&gt;Example:&lt;br&gt;
10k - 10000&lt;br&gt;100m - 0.1</source>
        <translation>Schwelle für die steigende Flanke.&lt;p&gt;
Sie können Werte mit einem Suffix wie m, u, n, p, k, M, G, T eingeben&lt;br&gt;Beispiel:&lt;br&gt;
10k - 10000&lt;br&gt;100m - 0,1</translation>
    </message>
    <message>
        <location line="+5"/>
        <location line="+60"/>
        <source>0.0</source>
        <translation>0.0</translation>
    </message>
    <message>
        <location line="-47"/>
        <source>Trigger sampling on falling edge.</source>
        <translation>Aufzeichnung bei fallender Flanke auslösen.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&amp;Falling edge</source>
        <translation>&amp;Fallende Flanke</translation>
    </message>
    <message>
        <location line="+39"/>
        <source>Threshold for falling edge.&lt;p&gt;
You can enter your values with a suffix like m, u, n, p, k, M, G, T&lt;br&gt;Example:&lt;br&gt;
10k - 10000&lt;br&gt;100m - 0.1</source>
        <translation>Schwelle für die fallende Flanke.&lt;p&gt;
Sie können Werte mit einem Suffix wie m, u, n, p, k, M, G, T eingeben&lt;br&gt;Beispiel:&lt;br&gt;
10k - 10000&lt;br&gt;100m - 0,1</translation>
    </message>
    <message>
        <location line="+41"/>
        <source>Pre trigger</source>
        <translation>Vorlauf</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Pre trigger time:</source>
        <translation>Vorlaufzeit:</translation>
    </message>
</context>
<context>
    <name>UIScalePrefs</name>
    <message>
        <location filename="../ui/preferences/UIScalePrefs.ui" line="+11"/>
        <source>Scale</source>
        <translation>Skala</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Select this entry if you want automatic scaling of the vertical scale in the transient recorder.</source>
        <translation>Wählen Sie dies, wenn die senkrechte Skala des Transientenrekorders automatisch angepasst werden soll.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Au&amp;tomatic</source>
        <translation>Au&amp;tomatisch</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Include zero line</source>
        <translation>Nulllinie einschließen</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Select this entry if you want to set the minimum and maximum value for the scale manually.</source>
        <translation>Wählen Sie dies, wenn Sie den kleinsten und größten Wert der Skala selbst festlegen möchten.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Manual</source>
        <translation>&amp;Von Hand</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>M&amp;inimum:</source>
        <translation>M&amp;inimum:</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Enter the minimum scale value here.&lt;p&gt;
You can enter your values with a suffix like m, u, n, p, k, M, G, T&lt;br&gt;Example:&lt;br&gt;
10k - 10000&lt;br&gt;100m - 0.1</source>
        <translation>Geben Sie hier den kleinsten Wert der Skala ein.&lt;p&gt;
Sie können Werte mit einem Suffix wie m, u, n, p, k, M, G, T eingeben&lt;br&gt;Beispiel:&lt;br&gt;
10k - 10000&lt;br&gt;100m - 0,1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>-3.999</source>
        <translation>-3.999</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Ma&amp;ximum:</source>
        <translation>Ma&amp;ximum:</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Enter the maximum scale value here.&lt;p&gt;
You can enter your values with a suffix like m, u, n, p, k, M, G, T&lt;br&gt;Example:&lt;br&gt;
10k - 10000&lt;br&gt;100m - 0.1</source>
        <translation>Geben Sie hier den größten Wert der Skala ein.&lt;p&gt;
Sie können Werte mit einem Suffix wie m, u, n, p, k, M, G, T eingeben&lt;br&gt;Beispiel:&lt;br&gt;
10k - 10000&lt;br&gt;100m - 0,1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>3.999</source>
        <translation>3.999</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Window</source>
        <translation>Fenster</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>&amp;Size:</source>
        <translation>&amp;Breite:</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Size (in time) of the visible part of the recorder graph. See unit to the right.</source>
        <translation>Breite (in Zeit) des sichtbaren Teils des Rekordergraphen. Die Einheit steht rechts daneben.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Unit for visible window width.</source>
        <translation>Einheit der sichtbaren Fensterbreite.</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+19"/>
        <source>Seconds</source>
        <translation>Sekunden</translation>
    </message>
    <message>
        <location line="-19"/>
        <location line="+19"/>
        <source>Minutes</source>
        <translation>Minuten</translation>
    </message>
    <message>
        <location line="-19"/>
        <location line="+19"/>
        <source>Hours</source>
        <translation>Stunden</translation>
    </message>
    <message>
        <location line="-19"/>
        <location line="+19"/>
        <source>Days</source>
        <translation>Tage</translation>
    </message>
    <message>
        <location line="-14"/>
        <source>Max. &amp;length:</source>
        <translation>Max. &amp;Länge:</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Maximum length (in time) of the recorder graph. If this time is reached the first recorded values will be discarded. It will not stop recording.</source>
        <translation>Höchste Länge (in Zeit) des Rekordergraphen. Ist sie erreicht, werden die ersten aufgezeichneten Werte verworfen. Die Aufzeichnung läuft weiter.</translation>
    </message>
</context>
<context>
    <name>UITipDlg</name>
    <message>
        <location filename="../app/UITipDlg.ui" line="+17"/>
        <source>Ohmix: Tip of the day</source>
        <translation>Ohmix: Tipp des Tages</translation>
    </message>
    <message>
        <location line="+97"/>
        <source>&lt;font size=+1&gt;&lt;b&gt;Don&apos;t show tips again&lt;/b&gt;&lt;/font&gt;&lt;p&gt;Check this if you don&apos;t want to see the tip of the day at startup. You can activate the tips at any time in the preferences again.</source>
        <translation>&lt;font size=+1&gt;&lt;b&gt;Tipps nicht mehr zeigen&lt;/b&gt;&lt;/font&gt;&lt;p&gt;Kreuzen Sie dies an, wenn Sie den Tipp des Tages beim Start nicht mehr sehen möchten. In den Einstellungen können Sie die Tipps jederzeit wieder einschalten.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Don&apos;t show tips again</source>
        <translation>Tipps nicht mehr zeigen</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>&lt;font size=+1&gt;&lt;b&gt;Previous&lt;/b&gt;&lt;/font&gt;&lt;p&gt;Go to previous tip.</source>
        <translation>&lt;font size=+1&gt;&lt;b&gt;Zurück&lt;/b&gt;&lt;/font&gt;&lt;p&gt;Zum vorigen Tipp.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&amp;Previous</source>
        <translation>&amp;Zurück</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>&lt;font size=+1&gt;&lt;b&gt;Next&lt;/b&gt;&lt;/font&gt;&lt;p&gt;Go to next tip.</source>
        <translation>&lt;font size=+1&gt;&lt;b&gt;Weiter&lt;/b&gt;&lt;/font&gt;&lt;p&gt;Zum nächsten Tipp.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&amp;Next</source>
        <translation>&amp;Weiter</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>&lt;font size=+1&gt;&lt;b&gt;Close&lt;/b&gt;&lt;/font&gt;&lt;p&gt;Close this dialog.</source>
        <translation>&lt;font size=+1&gt;&lt;b&gt;Schließen&lt;/b&gt;&lt;/font&gt;&lt;p&gt;Diesen Dialog schließen.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
</context>
<context>
    <name>hid::Cable</name>
    <message>
        <location filename="../core/transport/hidcable.cpp" line="+202"/>
        <location line="+22"/>
        <source>No USB-HID cable at %1.</source>
        <translation>Kein USB-HID-Kabel an %1.</translation>
    </message>
    <message>
        <location line="-17"/>
        <source>%1 is not a known USB-HID cable (%2:%3).</source>
        <translation>%1 ist kein bekanntes USB-HID-Kabel (%2:%3).</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>No permission to open the USB-HID cable %1: the udev rule %2 (installed with Ohmix) gives access; activate it and plug the cable in again.</source>
        <translation>Keine Berechtigung, das USB-HID-Kabel %1 zu öffnen: Die udev-Regel %2 (mit Ohmix installiert) gibt Zugriff; aktivieren Sie sie und stecken Sie das Kabel neu ein.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Cannot open the USB-HID cable %1: %2</source>
        <translation>Das USB-HID-Kabel %1 lässt sich nicht öffnen: %2</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Cannot set the line of the USB-HID cable %1: %2</source>
        <translation>Die Leitung des USB-HID-Kabels %1 lässt sich nicht einstellen: %2</translation>
    </message>
</context>
<context>
    <name>hid::HidTransport</name>
    <message>
        <location filename="../core/transport/hidtransport.cpp" line="+120"/>
        <source>No USB-HID cable %1 is plugged in.</source>
        <translation>Kein USB-HID-Kabel %1 eingesteckt.</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <location filename="../app/main/main.cpp" line="+64"/>
        <source>Dump every received frame as hexadecimal bytes on standard output.</source>
        <translation>Jeden empfangenen Datenrahmen als Hexadezimalbytes auf der Standardausgabe ausgeben.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Use the configuration file, journal and window title of profile NAME, so that several meters record side by side.</source>
        <translation>Konfigurationsdatei, Journal und Fenstertitel des Profils NAME verwenden, damit mehrere Messgeräte nebeneinander aufzeichnen.</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>Invalid profile name &apos;%1&apos;: a plain file name is needed.</source>
        <translation>Ungültiger Profilname &apos;%1&apos;: ein einfacher Dateiname wird benötigt.</translation>
    </message>
    <message>
        <location line="-4"/>
        <source>Invalid profile name &apos;%1&apos;: it has %2 bytes, at most %3 are allowed.</source>
        <translation>Ungültiger Profilname &apos;%1&apos;: er hat %2 Bytes, höchstens %3 sind erlaubt.</translation>
    </message>
    <message>
        <location line="-25"/>
        <source>Reads, shows and records a digital multimeter.</source>
        <translation>Liest, zeigt und zeichnet ein Digitalmultimeter auf.</translation>
    </message>
</context>
<context>
    <name>ohmix::Journal</name>
    <message>
        <location filename="../core/recording/journal.cpp" line="+219"/>
        <source>No journal of %1 is free in %2.</source>
        <translation>In %2 ist kein Journal von %1 frei.</translation>
    </message>
</context>
<context>
    <name>ohmix::Recorder</name>
    <message>
        <location filename="../core/recording/recorder.cpp" line="+229"/>
        <source>Could not save the earlier recording in %1: %2. It is kept and the recorder did not start.</source>
        <translation>Die vorige Aufzeichnung konnte nicht in %1 gesichert werden: %2. Sie bleibt erhalten, und der Rekorder startet nicht.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>The earlier recording was saved to %1</source>
        <translation>Die vorige Aufzeichnung wurde in %1 gesichert</translation>
    </message>
    <message>
        <location line="+96"/>
        <source>The recorder keeps at most %1 samples: the window length is shortened to %2 s</source>
        <translation>Der Rekorder speichert höchstens %1 Messwerte: die Fensterlänge wird auf %2 s gekürzt</translation>
    </message>
    <message>
        <location line="+150"/>
        <source>The unit changed to %1, but the recording could not be saved in %2: %3. It is kept and the recorder stopped.</source>
        <translation>Die Einheit wechselte zu %1, die Aufzeichnung konnte aber nicht in %2 gesichert werden: %3. Sie bleibt erhalten, und der Rekorder hält an.</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>The unit changed to %1: the graph was cleared and recording goes on</source>
        <translation>Die Einheit wechselte zu %1: die Grafik wurde geleert, die Aufzeichnung läuft weiter</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The unit changed to %1: the recording so far was saved to %2, the graph was cleared and recording goes on</source>
        <translation>Die Einheit wechselte zu %1: die bisherige Aufzeichnung wurde in %2 gesichert, die Grafik wurde geleert, die Aufzeichnung läuft weiter</translation>
    </message>
    <message>
        <location line="-16"/>
        <source>The measuring mode changed to %1, but the recording could not be saved in %2: %3. It is kept and the recorder stopped.</source>
        <translation>Die Messart wechselte zu %1, die Aufzeichnung konnte aber nicht in %2 gesichert werden: %3. Sie bleibt erhalten, und der Rekorder hält an.</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>The measuring mode changed to %1: the graph was cleared and recording goes on</source>
        <translation>Die Messart wechselte zu %1: die Grafik wurde geleert, die Aufzeichnung läuft weiter</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>The measuring mode changed to %1: the recording so far was saved to %2, the graph was cleared and recording goes on</source>
        <translation>Die Messart wechselte zu %1: die bisherige Aufzeichnung wurde in %2 gesichert, die Grafik wurde geleert, die Aufzeichnung läuft weiter</translation>
    </message>
    <message>
        <location line="+293"/>
        <source>no free name for %1</source>
        <translation>kein freier Name für %1</translation>
    </message>
    <message>
        <location line="+73"/>
        <source>%1 holds the recording of an earlier run: it is kept for the next start.</source>
        <translation>%1 enthält die Aufzeichnung eines früheren Laufs: sie bleibt für den nächsten Start erhalten.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>no journal could be claimed</source>
        <translation>es konnte kein Journal belegt werden</translation>
    </message>
    <message>
        <location line="+164"/>
        <source>meter on HOLD: gaps are recorded</source>
        <translation>Messgerät auf HOLD: es werden Lücken aufgezeichnet</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>relative readings (REL)</source>
        <translation>relative Messwerte (REL)</translation>
    </message>
    <message>
        <location line="-330"/>
        <source>Oops! Seems not to be a valid file</source>
        <translation>Hoppla! Das scheint keine gültige Datei zu sein</translation>
    </message>
    <message>
        <location line="+259"/>
        <source>The journal %1 cannot be written: %2. The recording goes on in memory only.</source>
        <translation>Das Journal %1 kann nicht geschrieben werden: %2. Die Aufzeichnung geht nur im Speicher weiter.</translation>
    </message>
    <message>
        <location line="+50"/>
        <source>Sampling</source>
        <translation>Aufzeichnung</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Stopped</source>
        <translation>Angehalten</translation>
    </message>
</context>
<context>
    <name>ohmix::RecordingActions</name>
    <message>
        <location filename="../ui/recording/recordingactions.cpp" line="+70"/>
        <location line="+20"/>
        <source>Ohmix: Unsaved data</source>
        <translation>Ohmix: Ungesicherte Daten</translation>
    </message>
    <message>
        <location line="-19"/>
        <source>&lt;font size=+2&gt;&lt;b&gt;Unsaved data&lt;/b&gt;&lt;/font&gt;&lt;p&gt;Importing data will overwrite your measured data&lt;p&gt;Do you want to export your unsaved data first?</source>
        <translation>&lt;font size=+2&gt;&lt;b&gt;Ungesicherte Daten&lt;/b&gt;&lt;/font&gt;&lt;p&gt;Der Import überschreibt Ihre Messdaten.&lt;p&gt;Möchten Sie die ungesicherten Daten zuerst exportieren?</translation>
    </message>
    <message>
        <location line="+4"/>
        <location line="+20"/>
        <source>Export data first</source>
        <translation>Zuerst exportieren</translation>
    </message>
    <message>
        <location line="-19"/>
        <source>Import &amp; overwrite data</source>
        <translation>Importieren &amp;&amp; überschreiben</translation>
    </message>
    <message>
        <location line="+45"/>
        <source>&lt;font size=+2&gt;&lt;b&gt;Unsaved data&lt;/b&gt;&lt;/font&gt;&lt;p&gt;Starting clears the recorder, but you still have unsaved measured data in memory.&lt;p&gt;Do you want to export your unsaved data first?</source>
        <translation>&lt;font size=+2&gt;&lt;b&gt;Ungesicherte Daten&lt;/b&gt;&lt;/font&gt;&lt;p&gt;Das Starten leert den Rekorder, es sind aber noch ungesicherte Messdaten im Speicher.&lt;p&gt;Möchten Sie die ungesicherten Daten zuerst exportieren?</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Start and clear</source>
        <translation>Starten und leeren</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>&lt;font size=+2&gt;&lt;b&gt;Unsaved data&lt;/b&gt;&lt;/font&gt;&lt;p&gt;Clearing the graph discards your unsaved measured data.&lt;p&gt;Do you want to export your unsaved data first?</source>
        <translation>&lt;font size=+2&gt;&lt;b&gt;Ungesicherte Daten&lt;/b&gt;&lt;/font&gt;&lt;p&gt;Das Leeren der Grafik verwirft Ihre ungesicherten Messdaten.&lt;p&gt;Möchten Sie die ungesicherten Daten zuerst exportieren?</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Clear graph</source>
        <translation>Graph löschen</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>&lt;font size=+2&gt;&lt;b&gt;Unsaved data&lt;/b&gt;&lt;/font&gt;&lt;p&gt;The new sampling period or the shorter window length clears the recorder, but you still have unsaved measured data in memory.&lt;p&gt;Do you want to export your unsaved data first?</source>
        <translation>&lt;font size=+2&gt;&lt;b&gt;Ungesicherte Daten&lt;/b&gt;&lt;/font&gt;&lt;p&gt;Das neue Abtastintervall oder die kürzere Fensterlänge leert den Rekorder, es sind aber noch ungesicherte Messdaten im Speicher.&lt;p&gt;Möchten Sie die ungesicherten Daten zuerst exportieren?</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Apply and clear</source>
        <translation>Übernehmen und leeren</translation>
    </message>
    <message>
        <location line="+41"/>
        <source>Exporting data ...</source>
        <translation>Daten werden exportiert ...</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Could not write %1: %2</source>
        <translation>%1 konnte nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Importing data ...</source>
        <translation>Daten werden importiert ...</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>Export data</source>
        <translation>Daten exportieren</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Import data</source>
        <translation>Daten importieren</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Ohmix: %1</source>
        <translation>Ohmix: %1</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Could not print to %1</source>
        <translation>Drucken auf %1 nicht möglich</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Sampling start:</source>
        <translation>Beginn der Aufzeichnung:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Sampling resolution:</source>
        <translation>Abtastintervall:</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>%1 Seconds</source>
        <translation>%1 Sekunden</translation>
    </message>
</context>
<context>
    <name>ohmix::SafeFile</name>
    <message>
        <location filename="../core/recording/safefile.cpp" line="+47"/>
        <source>%1 is not a regular file: it is left alone.</source>
        <translation>%1 ist keine gewöhnliche Datei: sie bleibt unangetastet.</translation>
    </message>
    <message>
        <location line="+100"/>
        <source>%1 belongs to another user.</source>
        <translation>%1 gehört einem anderen Benutzer.</translation>
    </message>
</context>
<context>
    <name>recordformat</name>
    <message>
        <location filename="../core/records/recordparse.cpp" line="+136"/>
        <source>&quot;%1&quot; is not a text</source>
        <translation>„%1“ ist kein Text</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>not JSON: %1 at byte %2</source>
        <translation>kein JSON: %1 bei Byte %2</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>not a JSON object</source>
        <translation>kein JSON-Objekt</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>no time</source>
        <translation>keine Zeit</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>bad time: %1</source>
        <translation>ungültige Zeit: %1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>neither a text nor a number</source>
        <translation>weder ein Text noch eine Zahl</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>&quot;seq&quot; is not a whole number at least 0</source>
        <translation>„seq“ ist keine ganze Zahl ab 0</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>&quot;dropped&quot; is not a whole number at least 0</source>
        <translation>„dropped“ ist keine ganze Zahl ab 0</translation>
    </message>
    <message>
        <location line="+36"/>
        <source>unknown flag &quot;%1&quot;</source>
        <translation>unbekanntes Kennzeichen „%1“</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>more than one of overload, logic and gap</source>
        <translation>mehr als eines von Überlauf, Logikpegel und Lücke</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>&quot;id&quot; is not a whole number at least 0</source>
        <translation>„id“ ist keine ganze Zahl ab 0</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>&quot;value&quot; is not a number</source>
        <translation>„value“ ist keine Zahl</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>unknown unit &quot;%1&quot;</source>
        <translation>unbekannte Einheit „%1“</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>&quot;bar&quot; is not true or false</source>
        <translation>„bar“ ist weder true noch false</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>no value</source>
        <translation>kein Wert</translation>
    </message>
</context>
<context>
    <name>transports</name>
    <message>
        <location filename="../core/transport/transportfactory.cpp" line="+20"/>
        <source>%1 is a remote meter, not a port: its readings come through a broker, not as bytes.</source>
        <translation>%1 ist ein entferntes Messgerät, kein Port: seine Messwerte kommen über einen Broker, nicht als Bytes.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Ports like %1 are not available in this build.</source>
        <translation>Anschlüsse wie %1 gibt es in diesem Build nicht.</translation>
    </message>
</context>
</TS>
