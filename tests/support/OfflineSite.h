#pragma once

/** Where the test binary points the update check before any test runs: a local
    port where nothing listens, so no editor a test opens reaches the network. */
namespace OfflineSite
{
    inline constexpr const char* url = "http://127.0.0.1:1";
}
