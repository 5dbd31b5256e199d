#include "frame/stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "frame/line.h"

// Whatever the loops put and however they store past out.len, the output
// goes out a whole block at a time until the end, and every byte once, in
// order.
TEST(OutStream, WritesWholeBlocksUntilTheEnd) {
  std::mt19937 random(7);
  auto out = std::make_unique<OutStream>();
  std::string written, expected;
  attach_memory_output(*out, written);
  std::string source(3 * kBlockSize + kBlockSlack, '\0');
  for (char& c : source) c = static_cast<char>('a' + random() % 26);
  while (expected.size() < 5 * kBlockSize) {
    const std::size_t n = random() % 300;
    const char* from = source.data() + random() % kBlockSize;
    switch (random() % 6) {
      case 0:
        put_bytes(*out, from, n);
        expected.append(from, n);
        break;
      case 1: {
        const std::size_t large = random() % (2 * kBlockSize + 1);
        put_bytes(*out, from, large);
        expected.append(from, large);
        break;
      }
      case 2:
        put_block_bytes(*out, from, n);
        expected.append(from, n);
        break;
      case 3:
        write_crlf(*out);
        expected += "\r\n";
        break;
      case 4:
        put_repeated(*out, ' ', n);
        expected.append(n, ' ');
        break;
      default: {
        // As the vector loops store: up to kOutRoom bytes once there is room.
        make_room(*out);
        const std::size_t stored = random() % (kOutRoom + 1);
        std::memcpy(out->block + out->len, from, stored);
        out->len += stored;
        expected.append(from, stored);
      }
    }
    ASSERT_LT(out->len, kBlockSize + kOutRoom + 1);
    ASSERT_EQ(written.size() % kBlockSize, 0u);
  }
  flush(*out);
  EXPECT_EQ(out->len, 0u);
  EXPECT_TRUE(written == expected);
}
