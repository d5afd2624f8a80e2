#include "data/detail/stream_reader.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <thread>

#include <gtest/gtest.h>

#include "common/little_endian.h"
#include "common/loaded_array.h"
#include "support/memory_file.h"

namespace vb {
namespace {

// A game file of every kind of request, in this order: a header; records decoded a piece at a
// time (several buffers' worth); a few words (served from the buffer); many words (read
// straight into the list); raw records; bytes skipped; a last read.
constexpr std::size_t kHeader = 32;
constexpr std::size_t kRecords = 10000;
constexpr std::size_t kRecordSize = 48;
constexpr std::size_t kFewWords = 30;
constexpr std::size_t kManyWords = 50000;
constexpr std::size_t kRawRecords = 7;
constexpr std::size_t kSkipped = 1000;
constexpr std::size_t kTail = 5;
constexpr std::size_t kFileSize = kHeader + kRecords * kRecordSize + 4 * (kFewWords + kManyWords) +
                                  256 * kRawRecords + kSkipped + kTail;

Bytes game_file_bytes() {
  Bytes bytes(kFileSize);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>((i * 131 + i / 251) % 253);
  return bytes;
}

struct Probe {
  std::uint32_t first = 0;
  std::uint16_t last = 0;
};

void decode_probe(const std::uint8_t* p, Probe& probe) {
  probe.first = load_u32le(p);
  probe.last = load_u16le(p + kRecordSize - 2);
}

struct ReadBack {
  IoStatus status;
  Bytes header = Bytes(kHeader);
  std::vector<Probe> records;
  std::vector<std::uint32_t> few_words;
  LoadedArray<std::uint32_t> many_words;  // storage not cleared before the read
  std::vector<RecordBytes<256>> raw_records;
  Bytes tail = Bytes(kTail);
};

ReadBack read_game_file(GameFileSource source) {
  detail::StreamReader in(source);
  ReadBack back;
  back.status = in.read(back.header);
  if (back.status) back.status = detail::read_records<decode_probe, kRecordSize>(in, kRecords, back.records);
  if (back.status) back.status = detail::read_little_endian(in, kFewWords, back.few_words);
  if (back.status) back.status = detail::read_little_endian(in, kManyWords, back.many_words);
  if (back.status) back.status = detail::read_raw_records(in, kRawRecords, back.raw_records);
  if (back.status) back.status = in.skip(kSkipped);
  if (back.status) back.status = in.read(back.tail);
  return back;
}

void expect_whole(const ReadBack& back, const Bytes& bytes) {
  ASSERT_TRUE(back.status) << io_error_name(back.status.error());
  std::size_t at = 0;
  EXPECT_EQ(back.header, Bytes(bytes.begin(), bytes.begin() + kHeader));
  at += kHeader;
  ASSERT_EQ(back.records.size(), kRecords);
  for (std::size_t i = 0; i < kRecords; ++i, at += kRecordSize) {
    ASSERT_EQ(back.records[i].first, load_u32le(&bytes[at])) << i;
    ASSERT_EQ(back.records[i].last, load_u16le(&bytes[at + kRecordSize - 2])) << i;
  }
  for (std::size_t i = 0; i < back.few_words.size(); ++i, at += 4) ASSERT_EQ(back.few_words[i], load_u32le(&bytes[at]));
  ASSERT_EQ(back.many_words.size(), kManyWords);
  for (std::size_t i = 0; i < kManyWords; ++i, at += 4) ASSERT_EQ(back.many_words[i], load_u32le(&bytes[at])) << i;
  ASSERT_EQ(back.raw_records.size(), kRawRecords);
  for (const RecordBytes<256>& record : back.raw_records) {
    EXPECT_TRUE(std::equal(record.begin(), record.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at)));
    at += 256;
  }
  at += kSkipped;
  EXPECT_EQ(back.tail, Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end()));
}

// The bytes come through a pipe in pieces of odd sizes, so reads come back short.
ReadBack read_through_pipe(const Bytes& bytes) {
  int fds[2];
  if (::pipe(fds) != 0) std::abort();
  FileHandle reader(fds[0]);
  std::thread writer([fd = fds[1], &bytes] {
    // A reader that stops early closes its end: the write fails rather than killing the test.
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
    for (std::size_t at = 0; at < bytes.size(); at += 4093) {
      const std::size_t piece = std::min<std::size_t>(4093, bytes.size() - at);
      if (!write_all(fd, std::span(bytes).subspan(at, piece))) break;
    }
    ::close(fd);
  });
  ReadBack back = read_game_file({reader.fd()});
  reader.reset();  // a writer blocked on a full pipe gives up
  writer.join();
  return back;
}

TEST(StreamReader, EveryKindOfRequestReadsItsOwnBytes) {
  const Bytes bytes = game_file_bytes();
  {
    SCOPED_TRACE("a loose file");
    const FileHandle file = test::memory_file(bytes);
    expect_whole(read_game_file({file.fd()}), bytes);
  }
  {
    SCOPED_TRACE("a pipe");
    expect_whole(read_through_pipe(bytes), bytes);
  }
  {
    SCOPED_TRACE("an archive entry between other bytes");
    Bytes archive(1000 + bytes.size() + 3000, 0xEE);
    std::copy(bytes.begin(), bytes.end(), archive.begin() + 1000);
    const FileHandle file = test::memory_file(archive, 1000);
    expect_whole(read_game_file({file.fd(), kFileSize}), bytes);
    // The buffer reads ahead, but never past the entry.
    EXPECT_EQ(::lseek(file.fd(), 0, SEEK_CUR), static_cast<off_t>(1000 + kFileSize));
  }
}

// Wherever the bytes end, the read fails as short, and an entry's reads stop at its end even
// when the archive goes on.
TEST(StreamReader, AnEndInTheMiddleOfARequestIsUnexpected) {
  const Bytes bytes = game_file_bytes();
  const std::size_t records_end = kHeader + kRecords * kRecordSize;
  const std::size_t many_words_end = records_end + 4 * (kFewWords + kManyWords);
  for (const std::size_t size : {std::size_t{10}, kHeader + 3 * 131072 + 7, records_end + 4 * kFewWords + 60000,
                                 many_words_end + 300, kFileSize - 1}) {
    SCOPED_TRACE(size);
    const Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
    for (const ReadBack& back : {read_game_file({test::memory_file(cut).fd()}), read_through_pipe(cut)}) {
      ASSERT_FALSE(back.status);
      EXPECT_EQ(back.status.error(), IoErrorKind::unexpected_end_of_file);
      // The words kept are those read, none of the storage the read did not reach.
      const std::size_t words_at = records_end + 4 * kFewWords;
      if (!back.many_words.empty()) {
        ASSERT_LE(words_at + 4 * back.many_words.size(), size);
      }
      for (std::size_t i = 0; i < back.many_words.size(); ++i) {
        ASSERT_EQ(back.many_words[i], load_u32le(&bytes[words_at + 4 * i])) << i;
      }
    }
    const FileHandle archive = test::memory_file(bytes);
    const ReadBack entry = read_game_file({archive.fd(), size});
    ASSERT_FALSE(entry.status);
    EXPECT_EQ(entry.status.error(), IoErrorKind::unexpected_end_of_file);
    EXPECT_LE(::lseek(archive.fd(), 0, SEEK_CUR), static_cast<off_t>(size));
  }
}

}  // namespace
}  // namespace vb
