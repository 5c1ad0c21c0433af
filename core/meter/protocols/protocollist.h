// SPDX-License-Identifier: GPL-3.0-or-later
// No include guard: read once per use, with that use's OHMIX_PROTOCOL.
//
// The wire protocols, one row each: OHMIX_PROTOCOL(Name, number). A row is all a protocol needs
// outside its own file: it makes the enumerator ReadEvent::Name with that number, lists the
// descriptor protocol::NameDescriptor in the registry (core/meter/protocol.cpp), and has the
// build compile the protocol's file, core/meter/protocols/<name in lower case>.cpp, which defines
// that descriptor. The numbers are stored in configurations and meter description files: a row
// keeps its number for ever, and a new protocol appends its row with the next number.

OHMIX_PROTOCOL(Metex14Polling, 0)
OHMIX_PROTOCOL(PeakTech11, 1)
OHMIX_PROTOCOL(Voltcraft14, 2)
OHMIX_PROTOCOL(Voltcraft15, 3)
OHMIX_PROTOCOL(M9803R, 4)
OHMIX_PROTOCOL(VC820, 5)
OHMIX_PROTOCOL(IsoTech22, 6)
OHMIX_PROTOCOL(VC940, 7)
OHMIX_PROTOCOL(QM1537, 8)
OHMIX_PROTOCOL(RS22812, 9)
OHMIX_PROTOCOL(VC870, 10)
