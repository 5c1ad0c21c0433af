// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The client side of a telnet connection with the Com Port Control option (RFC 2217): a
// serial port on the far end of a TCP connection whose line settings the client sets. Pure:
// bytes in, bytes out, no socket; the network transport feeds it what it reads and writes what
// it returns.
//
// Negotiation is the minimal client's: on start the client offers BINARY, SUPPRESS-GO-AHEAD
// and COM-PORT-OPTION (WILL) and asks the server for BINARY and SUPPRESS-GO-AHEAD (DO). Every
// other option the server offers or asks for is refused (DONT / WONT). A request already in
// the asked-for state gets no answer, so two ends never echo each other forever.
//
// The line settings (baud rate, data bits, parity, stop bits, DTR and RTS) go out as
// COM-PORT-OPTION subnegotiations once the server has agreed to the option (DO COM-PORT-OPTION);
// set before that, they wait. The server answers each with the command's code plus 100 and the
// value it set; those answers are recorded, but nothing waits on them: servers in front of a
// pseudo-terminal never answer the modem-line commands.
//
// Data: every 0xFF sent is doubled (IAC IAC), every IAC IAC received is one 0xFF; negotiation
// and subnegotiations are taken out of the received bytes, also when they arrive split over
// several reads.

#include <QByteArray>
#include <QVector>

namespace rfc2217 {

// Telnet commands and the options this client knows.
enum : quint8 {
    Se = 240,
    Sb = 250,
    Will = 251,
    Wont = 252,
    Do = 253,
    Dont = 254,
    Iac = 255,
};
enum : quint8 {
    OptBinary = 0,
    OptEcho = 1,
    OptSuppressGoAhead = 3,
    OptComPort = 44,
};
// COM-PORT-OPTION commands, client to server; the server's answer is the code plus ServerOffset.
enum : quint8 {
    CmdSignature = 0,
    CmdSetBaudRate = 1,
    CmdSetDataSize = 2,
    CmdSetParity = 3,
    CmdSetStopSize = 4,
    CmdSetControl = 5,
    CmdNotifyLineState = 6,
    CmdNotifyModemState = 7,
    CmdPurgeData = 12,
};
constexpr quint8 ServerOffset = 100;
// SET-CONTROL values for the modem lines.
enum : quint8 {
    ControlDtrOn = 8,
    ControlDtrOff = 9,
    ControlRtsOn = 11,
    ControlRtsOff = 12,
};

// SET-PARITY and SET-STOPSIZE values as they go on the wire.
enum class Parity : quint8 { None = 1, Odd = 2, Even = 3, Mark = 4, Space = 5 };
enum class StopBits : quint8 { One = 1, Two = 2, OneAndHalf = 3 };

struct LineSettings {
    quint32 baudRate = 9600;
    quint8 dataBits = 8; // 5..8
    Parity parity = Parity::None;
    StopBits stopBits = StopBits::One;
    bool dtr = true;
    bool rts = true;
};

// One answer of the server to a COM-PORT-OPTION command: the client's command code (the
// server's minus ServerOffset) and the value bytes, unescaped.
struct Answer {
    quint8 command = 0;
    QByteArray value;
};

class Client
{
public:
    // The bytes that open the negotiation; send them first, right after connecting.
    QByteArray start();

    // Asks for these line settings. Returns the subnegotiations to send now, or nothing while
    // the server has not yet agreed to COM-PORT-OPTION; then they go out with the answer to
    // its DO (from receive()).
    QByteArray setLine(const LineSettings &line);

    // Data for the far end's serial line, 0xFF doubled.
    static QByteArray escape(const QByteArray &data);

    // What one read from the server holds: the serial line's data bytes, and the bytes to
    // send back (negotiation answers, line settings waiting for the server's agreement).
    struct Received {
        QByteArray data;
        QByteArray reply;
    };
    Received receive(const QByteArray &bytes);

    // The server's answers so far, oldest first; takeAnswers() empties the list.
    const QVector<Answer> &answers() const { return m_answers; }
    QVector<Answer> takeAnswers();
    // True once the server agreed to COM-PORT-OPTION (it sent DO COM-PORT-OPTION).
    bool comPortAgreed() const { return m_us[OptComPort] == State::On; }

    // The subnegotiations that set a line, without waiting for agreement (what setLine sends).
    static QByteArray lineCommands(const LineSettings &line);

private:
    enum class State : quint8 { Off, Asked, On };
    void onVerb(quint8 verb, quint8 option, QByteArray &reply);
    void onSubnegotiation();
    static bool weOffer(quint8 option);
    static bool weAccept(quint8 option);

    enum class Parse : quint8 { Data, Iac, Verb, Sub, SubIac };
    Parse m_parse = Parse::Data;
    quint8 m_verb = 0;
    QByteArray m_sub;           // the subnegotiation being read, after IAC SB
    bool m_subOverlong = false; // more bytes than any known answer holds: dropped at its end
    State m_us[256] = {};       // options on this side (WILL/WONT)
    State m_him[256] = {};      // options on the server's side (DO/DONT)
    bool m_linePending = false;
    LineSettings m_line;
    QVector<Answer> m_answers;
};

} // namespace rfc2217
