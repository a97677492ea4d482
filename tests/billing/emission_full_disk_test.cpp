// The emission on a full disk: the runner may not grow any file past a cap, as on a disk with
// that little room left. The run fails with the table layer's message, every subscriber is either
// as before it or as an uninterrupted run leaves it, and once there is room again the next run
// completes the month as one uninterrupted run would have.
#include <gtest/gtest.h>

#include "billing/emission_installation.h"
#include "support/desk_test.h"

namespace {

constexpr int kSubscribers = 3000;

class EmissionFullDiskTest : public DeskTest, public testing::WithParamInterface<qint64> {};

TEST_P(EmissionFullDiskTest, TheRunFailsWholePerSubscriberAndTheNextOneCompletesTheMonth) {
  const QString seed = pathOf(QStringLiteral("semilla"));
  const QString reference = pathOf(QStringLiteral("referencia"));
  const QString full = pathOf(QStringLiteral("llena"));
  seedInstallation(seed, kSubscribers);
  ASSERT_TRUE(copyInstallation(seed, reference));
  ASSERT_TRUE(copyInstallation(seed, full));
  ASSERT_EQ(runEmission(reference).exitCode, 0);
  const TableRows uninterrupted = tableRows(reference);

  const RunnerOutcome capped = runEmission(full, -1, GetParam());
  EXPECT_EQ(capped.exitCode, 3) << "the run did not fail";
  EXPECT_FALSE(capped.errors.isEmpty());
  EXPECT_EQ(damagedTables(full).join(u' ').toStdString(), "");
  EXPECT_EQ(halfDoneSubscribers(subscriberStates(tableRows(full)),
                                subscriberStates(tableRows(seed)), subscriberStates(uninterrupted))
                .join(u'\n')
                .toStdString(),
            "");

  ASSERT_EQ(runEmission(full).exitCode, 0);
  EXPECT_EQ(tableDifferences(tableRows(full), uninterrupted).toStdString(), "");
}

// Room for no commit, for the first group's subscribers but not its invoices, and for a group
// and the subscribers of the next.
INSTANTIATE_TEST_SUITE_P(Caps, EmissionFullDiskTest,
                         testing::Values(qint64(40000), qint64(80000), qint64(160000)),
                         [](const auto& info) { return std::to_string(info.param); });

}  // namespace
