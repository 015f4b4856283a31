/*
 * Checks that ByteWriter stores little-endian values at byte offsets and widens its buffer as
 * needed, and that ByteReader sets failed() once a read runs past the data.
 */
#include "common/ByteIO.h"

#include <gtest/gtest.h>

TEST(ByteIO, WritesLittleEndianAndReaderRefusesShortReads)
{
    ByteWriter w(4);
    w.u16(0, 0x1234);
    w.u32(6, 0xA1B2C3D4);  // grows the buffer, zero-filling the gap
    ASSERT_EQ(w.size(), 10);
    EXPECT_EQ(w.data().toHex(), QByteArray("341200000000d4c3b2a1"));
    ByteReader r(w.data());
    EXPECT_EQ(r.u16(0), 0x1234);
    EXPECT_EQ(r.u32(6), 0xA1B2C3D4u);
    EXPECT_FALSE(r.failed());
    EXPECT_EQ(r.u32(8), 0u);
    EXPECT_TRUE(r.failed());
}
