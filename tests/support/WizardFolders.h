#pragma once

#include <gtest/gtest.h>

#include "support/TestDistribution.h"

namespace marrowgate::test {

/// The wizard's tests' fixture: a TestDistribution for each test.
class WizardFolders : public ::testing::Test, public TestDistribution {};

}  // namespace marrowgate::test
