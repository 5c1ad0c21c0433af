// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/meter/uartline.h"

#include <vector>

namespace uart {

namespace {

// The receiver looks for the falling edge of a start bit this many times per bit, as a
// UART's sixteen-fold clock does.
constexpr int Oversampling = 16;

// The line level of each bit the sender puts out, true for high (idle, mark).
std::vector<bool> lineBits(const QByteArray &bytes, const Format &format)
{
    std::vector<bool> bits;
    bits.reserve(size_t(bytes.size()) * size_t(1 + format.dataBits + 1 + format.stopBits));
    for (char c : bytes) {
        const unsigned byte = static_cast<unsigned char>(c);
        bits.push_back(false); // start bit
        int ones = 0;
        for (int i = 0; i < format.dataBits; ++i) {
            const bool bit = (byte >> i) & 1u;
            ones += bit;
            bits.push_back(bit);
        }
        if (format.parity == Parity::Even)
            bits.push_back(ones % 2 != 0);
        else if (format.parity == Parity::Odd)
            bits.push_back(ones % 2 == 0);
        for (int i = 0; i < format.stopBits; ++i)
            bits.push_back(true);
    }
    return bits;
}

// The line as a function of time, in units of one sender bit; idle outside the bits.
class Line
{
public:
    explicit Line(std::vector<bool> bits) : m_bits(std::move(bits)) {}
    bool level(double senderBits) const
    {
        if (senderBits < 0.0)
            return true;
        const size_t index = size_t(senderBits);
        return index >= m_bits.size() || m_bits[index];
    }
    double length() const { return double(m_bits.size()); }

private:
    std::vector<bool> m_bits;
};

} // namespace

QByteArray resample(const QByteArray &bytes, int senderBaud, int receiverBaud, const Format &format)
{
    const int dataMask = (1 << format.dataBits) - 1;
    if (senderBaud == receiverBaud || senderBaud <= 0 || receiverBaud <= 0) {
        QByteArray same = bytes;
        for (char &c : same)
            c = char(static_cast<unsigned char>(c) & dataMask);
        return same;
    }
    const Line line(lineBits(bytes, format));
    // One receiver bit, in sender bits.
    const double rxBit = double(senderBaud) / double(receiverBaud);
    const double step = rxBit / Oversampling;
    const int parityBits = format.parity == Parity::None ? 0 : 1;

    QByteArray received;
    double t = 0.0;
    bool previous = true;
    bool waitForIdle = false; // after a framing error the line must go high before a new start bit
    while (t < line.length() + rxBit) {
        const bool now = line.level(t);
        if (waitForIdle) {
            waitForIdle = !now;
            previous = now;
            t += step;
            continue;
        }
        if (!(previous && !now)) {
            previous = now;
            t += step;
            continue;
        }
        // A falling edge at t: a start bit if the line is still low in its middle.
        const double start = t;
        if (line.level(start + rxBit / 2)) {
            previous = true;
            t += step;
            continue;
        }
        int value = 0;
        for (int i = 0; i < format.dataBits; ++i)
            if (line.level(start + rxBit * (1.5 + i)))
                value |= 1 << i;
        const double stopAt = start + rxBit * (1.5 + format.dataBits + parityBits);
        const bool stopHigh = line.level(stopAt);
        received.append(stopHigh ? char(value) : FramingErrorByte);
        // The receiver is ready for the next start bit after the middle of the stop bit.
        t = stopAt;
        previous = stopHigh;
        waitForIdle = !stopHigh;
        t += step;
    }
    return received;
}

} // namespace uart
