// The entry of the tests that send over the emulator's virtual cable: each on a cable of its own.
#include <gtest/gtest.h>

#include "support/FakeTi89.h"

int main(int Count, char** Arguments) {
    marrowgate::test::UseAVirtualCableOfOurOwn();
    testing::InitGoogleTest(&Count, Arguments);
    return RUN_ALL_TESTS();
}
