#include "OfflineSite.h"

#include "GuiTestSupport.h"
#include "UpdateCheck.h"

#include <gtest/gtest.h>

namespace
{
    /** Every editor starts an update check. In tests the maker's site is a local
        port where nothing listens, so no check leaves the machine; at the end the
        last checks are let finish while JUCE still runs. */
    class OfflineSiteEnvironment : public ::testing::Environment
    {
    public:
        void SetUp() override
        {
            UpdateCheck::TestSeams::setSiteUrl (OfflineSite::url);
        }

        void TearDown() override
        {
            GuiTestSupport::pumpUntil ([] { return UpdateCheck::TestSeams::getNumChecksInFlight() == 0; }, 20000);
            GuiTestSupport::pump (20);
        }
    };

    [[maybe_unused]] auto* const offlineSite = ::testing::AddGlobalTestEnvironment (new OfflineSiteEnvironment);
}
