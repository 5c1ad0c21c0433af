// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/transport/rfc2217.h"

namespace rfc2217 {

namespace {

// The longest answer the client reads is SET-BAUDRATE's: the command byte and four value bytes.
// A longer subnegotiation (a server's signature, an option this client refused) is skipped
// without keeping more than this.
constexpr int MaxSubnegotiation = 64;
// Answers kept for a caller that does not take them (unprompted notifications pile up).
constexpr int MaxAnswers = 64;

void appendVerb(QByteArray &out, quint8 verb, quint8 option)
{
    out.append(char(Iac));
    out.append(char(verb));
    out.append(char(option));
}

void appendCommand(QByteArray &out, quint8 command, const QByteArray &value)
{
    out.append(char(Iac));
    out.append(char(Sb));
    out.append(char(OptComPort));
    out.append(char(command));
    out.append(Client::escape(value));
    out.append(char(Iac));
    out.append(char(Se));
}

} // namespace

bool Client::weOffer(quint8 option)
{
    return option == OptBinary || option == OptSuppressGoAhead || option == OptComPort;
}

bool Client::weAccept(quint8 option) { return option == OptBinary || option == OptSuppressGoAhead; }

QByteArray Client::start()
{
    QByteArray out;
    for (quint8 option : {OptBinary, OptSuppressGoAhead, OptComPort}) {
        m_us[option] = State::Asked;
        appendVerb(out, Will, option);
    }
    for (quint8 option : {OptBinary, OptSuppressGoAhead}) {
        m_him[option] = State::Asked;
        appendVerb(out, Do, option);
    }
    return out;
}

QByteArray Client::escape(const QByteArray &data)
{
    if (!data.contains(char(Iac)))
        return data;
    QByteArray out;
    out.reserve(data.size() + data.count(char(Iac)));
    for (char c : data) {
        out.append(c);
        if (quint8(c) == Iac)
            out.append(c);
    }
    return out;
}

QByteArray Client::lineCommands(const LineSettings &line)
{
    QByteArray out;
    QByteArray baud; // network order
    for (int shift = 24; shift >= 0; shift -= 8)
        baud.append(char(line.baudRate >> shift));
    appendCommand(out, CmdSetBaudRate, baud);
    appendCommand(out, CmdSetDataSize, QByteArray(1, char(line.dataBits)));
    appendCommand(out, CmdSetParity, QByteArray(1, char(line.parity)));
    appendCommand(out, CmdSetStopSize, QByteArray(1, char(line.stopBits)));
    appendCommand(out, CmdSetControl, QByteArray(1, char(line.dtr ? ControlDtrOn : ControlDtrOff)));
    appendCommand(out, CmdSetControl, QByteArray(1, char(line.rts ? ControlRtsOn : ControlRtsOff)));
    return out;
}

QByteArray Client::setLine(const LineSettings &line)
{
    m_line = line;
    if (comPortAgreed()) {
        m_linePending = false;
        return lineCommands(line);
    }
    m_linePending = true;
    return {};
}

QVector<Answer> Client::takeAnswers()
{
    QVector<Answer> answers;
    answers.swap(m_answers);
    return answers;
}

void Client::onVerb(quint8 verb, quint8 option, QByteArray &reply)
{
    switch (verb) {
    case Do: // the server asks this side to use an option
        if (weOffer(option)) {
            if (m_us[option] != State::Asked && m_us[option] != State::On)
                appendVerb(reply, Will, option);
            m_us[option] = State::On;
            if (option == OptComPort && m_linePending) {
                m_linePending = false;
                reply.append(lineCommands(m_line));
            }
        } else {
            // Refused every time it is asked: a refused option never leaves Off, so this is
            // never an answer to an answer.
            appendVerb(reply, Wont, option);
        }
        break;
    case Dont:
        if (m_us[option] != State::Off) {
            if (m_us[option] == State::On)
                appendVerb(reply, Wont, option);
            m_us[option] = State::Off;
        }
        break;
    case Will: // the server offers to use an option on its side
        if (weAccept(option)) {
            if (m_him[option] != State::Asked && m_him[option] != State::On)
                appendVerb(reply, Do, option);
            m_him[option] = State::On;
        } else {
            appendVerb(reply, Dont, option);
        }
        break;
    case Wont:
        if (m_him[option] != State::Off) {
            if (m_him[option] == State::On)
                appendVerb(reply, Dont, option);
            m_him[option] = State::Off;
        }
        break;
    default:
        break;
    }
}

void Client::onSubnegotiation()
{
    if (m_subOverlong || m_sub.size() < 2 || quint8(m_sub.at(0)) != OptComPort)
        return;
    const quint8 code = quint8(m_sub.at(1));
    if (code < ServerOffset)
        return; // a client-to-server command sent back: not an answer
    if (m_answers.size() >= MaxAnswers)
        m_answers.removeFirst();
    m_answers.append(Answer{quint8(code - ServerOffset), m_sub.mid(2)});
}

Client::Received Client::receive(const QByteArray &bytes)
{
    Received out;
    out.data.reserve(bytes.size());
    for (char c : bytes) {
        const quint8 b = quint8(c);
        switch (m_parse) {
        case Parse::Data:
            if (b == Iac)
                m_parse = Parse::Iac;
            else
                out.data.append(c);
            break;
        case Parse::Iac:
            if (b == Iac) {
                out.data.append(c);
                m_parse = Parse::Data;
            } else if (b == Will || b == Wont || b == Do || b == Dont) {
                m_verb = b;
                m_parse = Parse::Verb;
            } else if (b == Sb) {
                m_sub.clear();
                m_subOverlong = false;
                m_parse = Parse::Sub;
            } else {
                m_parse = Parse::Data; // NOP, GA, a stray SE and the like: nothing to do
            }
            break;
        case Parse::Verb:
            onVerb(m_verb, b, out.reply);
            m_parse = Parse::Data;
            break;
        case Parse::Sub:
            if (b == Iac) {
                m_parse = Parse::SubIac;
            } else if (m_sub.size() < MaxSubnegotiation) {
                m_sub.append(c);
            } else {
                m_subOverlong = true;
            }
            break;
        case Parse::SubIac:
            if (b == Iac) {
                if (m_sub.size() < MaxSubnegotiation)
                    m_sub.append(c);
                else
                    m_subOverlong = true;
                m_parse = Parse::Sub;
            } else if (b == Se) {
                onSubnegotiation();
                m_sub.clear();
                m_parse = Parse::Data;
            } else {
                // IAC and a command inside a subnegotiation: the server broke it off. Drop it
                // and read the command as if it stood on its own.
                m_sub.clear();
                if (b == Will || b == Wont || b == Do || b == Dont) {
                    m_verb = b;
                    m_parse = Parse::Verb;
                } else {
                    m_parse = Parse::Data;
                }
            }
            break;
        }
    }
    return out;
}

} // namespace rfc2217
