/*
 * Routes each frame to its protocol's decoder by data format and places decimal points in display
 * text, keeping no state between calls.
 */
#include "meter/decoders.h"

namespace decoders {

Result decode(const QByteArray &frame, int id, ReadEvent::DataFormat df)
{
    switch (df) {
    case ReadEvent::Metex14Polling:
    case ReadEvent::PeakTech11:
    case ReadEvent::Voltcraft14:
    case ReadEvent::Voltcraft15:
        return decodeText(frame, id, df);
    case ReadEvent::QM1537:
        return decodeQM1537(frame, id);
    case ReadEvent::VC820:
        return decodeVC820(frame, id);
    case ReadEvent::RS22812:
        return decodeRS22812(frame, id);
    case ReadEvent::M9803R:
        return decodeM9803R(frame, id);
    case ReadEvent::IsoTech22:
        return decodeIsoTech22(frame, id);
    case ReadEvent::VC940:
        return decodeVC940(frame, id);
    case ReadEvent::VC870:
        return decodeVC870(frame, id);
    }
    return Result(); // a number outside 0..10 is not decoded
}

QString insertPoint4(const QString &text, int n)
{
    // The two cuts meet only in a six-character text: "- 1234" with n = 1 gives "- 1.234", but a
    // shorter text can repeat characters and a longer one loses some.
    return text.left(n + 2) + QLatin1Char('.') + text.right(4 - n);
}

QString insertPoint(const QString &text, int n)
{
    const bool signed_ = !text.isEmpty() && (text.at(0) == QLatin1Char('-') || text.at(0) == QLatin1Char(' '));
    // The sign takes a place without being a digit: with n = 1, "-1234" becomes "-1.234" and
    // "1234" becomes "1.234".
    const int digits = signed_ ? n + 1 : n;
    return text.left(digits) + QLatin1Char('.') + text.mid(digits);
}

} // namespace decoders
