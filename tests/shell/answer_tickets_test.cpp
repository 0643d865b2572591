/*
 * Follows an answer's body from put(), which stores it under a new ticket, to take(), which hands
 * it out once, and separately through a device that reads a body out in blocks. drop() forgets a
 * ticket that will not be read. Once a storage is set with keep_storage_in(), the memory of a body
 * that was read or dropped goes there for reuse.
 */
#include "core/bridge/answer_storage.h"
#include "shell/answer_tickets.h"

#include <gtest/gtest.h>

namespace quorvella::shell {
namespace {

TEST(AnswerTickets, GiveEachAnswerOnceToItsOwnTicket) {
  AnswerTickets tickets;
  auto first = tickets.put(std::string("{\"stations\":[]}"));
  auto second = tickets.put(std::string("[1,2]"));
  ASSERT_TRUE(first) << first.error();
  ASSERT_TRUE(second) << second.error();
  EXPECT_NE(*first, *second);
  EXPECT_EQ(first->size(), 32) << "128 random bits in hexadecimal";

  EXPECT_EQ(tickets.take(*second), std::string("[1,2]"));
  EXPECT_EQ(tickets.take(*second), std::nullopt) << "a ticket reads its answer once";
  EXPECT_EQ(tickets.take(*first), std::string("{\"stations\":[]}")) << "the other answer is untouched";
}

TEST(AnswerTickets, RefuseTicketsNeverGivenOrDropped) {
  AnswerTickets tickets;
  auto kept = tickets.put(std::string("{}"));
  ASSERT_TRUE(kept) << kept.error();
  for (const QString& wrong : {QString(), QStringLiteral("0"), kept->toUpper(), *kept + "0", kept->left(31)})
    EXPECT_EQ(tickets.take(wrong), std::nullopt) << wrong.toStdString();

  tickets.drop(*kept);
  EXPECT_EQ(tickets.take(*kept), std::nullopt);
  tickets.drop(*kept); // dropping again, or after the read, changes nothing
}

TEST(AnswerDevice, ReadsOutItsAnswerInBlocksOfAnySize) {
  std::string body(100'000, 'x');
  for (std::size_t i = 0; i < body.size(); ++i)
    body[i] = static_cast<char>('a' + i % 26);
  AnswerTickets tickets;
  // Blocks of 7 end with a short one of 5 bytes (14285 × 7 = 99995), and 1 << 20 asks for more
  // than there is. The letters repeat after 26, which divides none of these sizes, so a block
  // repeated or skipped would show.
  for (qint64 block : {1, 7, 4096, 100'000, 1 << 20}) {
    SCOPED_TRACE(block);
    AnswerDevice device(body, tickets, nullptr);
    EXPECT_EQ(device.size(), 100'000);
    std::string read;
    QByteArray chunk;
    while (!(chunk = device.read(block)).isEmpty())
      read += chunk.toStdString();
    EXPECT_EQ(read, body);
    EXPECT_TRUE(device.atEnd());
  }
}

TEST(AnswerDevice, AnAnswerReadOrDroppedLeavesItsStorageForTheNext) {
  bridge::AnswerStorage storage;
  AnswerTickets tickets;
  tickets.keep_storage_in(storage);
  const std::string body(bridge::kept_answer_storage_least * 2, 'x');

  std::string read_body = body;
  // Moving a long string hands over its buffer, so an equal address later shows that the memory
  // itself came back and not a copy.
  const char* read_memory = read_body.data();
  {
    AnswerDevice device(std::move(read_body), tickets, nullptr);
    EXPECT_EQ(device.readAll().size(), static_cast<qsizetype>(body.size()));
  }
  const std::string after_read = storage.take();
  EXPECT_EQ(after_read.data(), read_memory);
  EXPECT_TRUE(after_read.empty());

  // after_read still holds the first buffer, so this body has another address and the last check
  // cannot pass on the earlier return.
  std::string dropped_body = body;
  const char* dropped_memory = dropped_body.data();
  auto ticket = tickets.put(std::move(dropped_body));
  ASSERT_TRUE(ticket) << ticket.error();
  tickets.drop(*ticket);
  EXPECT_EQ(storage.take().data(), dropped_memory);
}

} // namespace
} // namespace quorvella::shell
