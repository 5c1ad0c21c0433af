// Not decoded yet: placeholders for the decoders of the segment, binary and
// function-and-range protocols, so that the dispatcher links. Each yields no record
// and leaves the status text alone. This file goes away when the real decoders land.

#include "meter/decoders.h"

namespace decoders {
Result decodeVC820(const QByteArray &, int) { return Result(); }
Result decodeRS22812(const QByteArray &, int) { return Result(); }
Result decodeM9803R(const QByteArray &, int) { return Result(); }
Result decodeIsoTech22(const QByteArray &, int) { return Result(); }
Result decodeVC940(const QByteArray &, int) { return Result(); }
Result decodeVC870(const QByteArray &, int) { return Result(); }
} // namespace decoders
