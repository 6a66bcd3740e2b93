// One complete package, byte by byte as a reader must see it: the tree is a root folder
// "pkg" holding the file a.txt ("hi\n") and the folder sub with the file b.txt ("abc"), all
// stamped 2020-01-02 03:04:05 UTC; the payload is a zlib stream of one stored block.
#pragma once

#include <QByteArray>

namespace HandmadePackage {

inline QByteArray header()
{
    return QByteArray::fromHex(
        "5a4e4155"                                          // marker "ZNAU"
        "00000010" "00240069006e007300740061006c006c"       // "$install"
        "00000008" "00500072006f0064"                       // "Prod"
        "00000004" "00310032"                               // "12"
        "00000018" "004300660067002f00700072006f0064002e0078006d006c" // "Cfg/prod.xml"
        "00000000"                                          // autoExecFile ""
        "00000000"                                          // autoExecArgs ""
        "000000000000011c"                                  // dataLength 284
        "0000000000003448");                                // checkSum 13384
}

// Times of every node: Julian day 2458851, 11045000 ms, spec code 1.
#define HANDMADE_TIMES "002584e3" "00a88888" "01" "002584e3" "00a88888" "01" "002584e3" "00a88888" "01"

inline QByteArray tree()
{
    return QByteArray::fromHex(
        // pkg: no parent, no previous, no next, a first child; folder
        "00000000" "00000000" "00000000" "0000000100" "01"
        "00000006" "0070006b0067" HANDMADE_TIMES "0000000000000000"
        // a.txt: parent, no previous, a next sibling, no child; file of 3 bytes
        "0000000100" "00000000" "0000000100" "00000000" "00"
        "0000000a" "0061002e007400780074" HANDMADE_TIMES "0000000000000003"
        // sub: parent, previous, no next, a first child; folder
        "0000000100" "0000000100" "00000000" "0000000100" "01"
        "00000006" "007300750062" HANDMADE_TIMES "0000000000000000"
        // b.txt: parent only; file of 3 bytes
        "0000000100" "00000000" "00000000" "00000000" "00"
        "0000000a" "0062002e007400780074" HANDMADE_TIMES "0000000000000003"
        // contents of a.txt, then of b.txt
        "68690a" "616263");
}

#undef HANDMADE_TIMES

inline QByteArray payload()
{
    return QByteArray::fromHex("0000010d"      // 269 uncompressed bytes
                               "7801"          // zlib header
                               "01" "0d01" "f2fe") // last stored block, LEN 269, NLEN
        + tree() + QByteArray::fromHex("1cc82fd8"); // Adler-32 of the tree
}

inline QByteArray package()
{
    return header() + payload();
}

constexpr qint64 TreeRecordBytes = 263; // the tree without its 6 content bytes
constexpr qint64 SampleSeconds = 1577934245; // 2020-01-02 03:04:05 UTC

} // namespace HandmadePackage
