#include "platform/x11/ServerTimeAwait.h"

#include <sys/uio.h>
#include <xcb/xcbext.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>

namespace spotlark {
namespace {

// The SYNC extension's requests, encoded by hand: Debian's xcb sync binding is a package the
// project does not otherwise need, and three small requests are all this uses.
xcb_extension_t syncExtension = {"SYNC", 0};
constexpr std::uint8_t kSyncInitialize = 0;
constexpr std::uint8_t kSyncListSystemCounters = 1;
constexpr std::uint8_t kSyncAwait = 7;
constexpr std::uint32_t kRelativeValue = 1;
constexpr std::uint32_t kPositiveComparison = 2;

struct InitializeRequest {
    std::uint8_t majorOpcode, minorOpcode;
    std::uint16_t length;
    std::uint8_t majorVersion, minorVersion;
    std::uint16_t pad;
};
struct ListSystemCountersRequest {
    std::uint8_t majorOpcode, minorOpcode;
    std::uint16_t length;
};
struct AwaitRequest {
    std::uint8_t majorOpcode, minorOpcode;
    std::uint16_t length;
    std::uint32_t counter;
    std::uint32_t valueType;
    std::int32_t waitValueHigh;
    std::uint32_t waitValueLow;
    std::uint32_t testType;
    std::int32_t eventThresholdHigh;
    std::uint32_t eventThresholdLow;
};
static_assert(sizeof(AwaitRequest) == 32);

template <typename Request>
unsigned int sendRequest(xcb_connection_t* connection, std::uint8_t minorOpcode, bool isVoid,
                         Request& request) {
    const xcb_protocol_request_t protocol = {1, &syncExtension, minorOpcode, isVoid};
    iovec parts[3] = {};  // xcb_send_request writes into the two entries before the request
    parts[2].iov_base = &request;
    parts[2].iov_len = sizeof request;
    return xcb_send_request(connection, 0, parts + 2, &protocol);
}

void* waitForReply(xcb_connection_t* connection, unsigned int sequence) {
    xcb_generic_error_t* error = nullptr;
    void* reply = xcb_wait_for_reply(connection, sequence, &error);
    std::free(error);
    return reply;
}

}  // namespace

ServerTimeAwait::ServerTimeAwait(xcb_connection_t* connection) {
    const xcb_query_extension_reply_t* sync = xcb_get_extension_data(connection, &syncExtension);
    if (!sync || !sync->present) {
        problem_ = "the X server has no SYNC extension";
        return;
    }
    InitializeRequest initialize = {0, 0, 0, 3, 1, 0};
    std::free(
        waitForReply(connection, sendRequest(connection, kSyncInitialize, false, initialize)));
    ListSystemCountersRequest list = {};
    auto* reply = static_cast<std::uint8_t*>(
        waitForReply(connection, sendRequest(connection, kSyncListSystemCounters, false, list)));
    if (!reply) {
        problem_ = "the X server did not list its SYNC counters";
        return;
    }
    // After the 32-byte header: counter (4), resolution (8), name length (2), name, padding
    // to a multiple of 4.
    std::uint32_t count = 0, words = 0;
    std::memcpy(&words, reply + 4, 4);
    std::memcpy(&count, reply + 8, 4);
    const std::uint8_t* item = reply + 32;
    const std::uint8_t* end = reply + 32 + std::size_t(words) * 4;
    for (std::uint32_t i = 0; i < count && item + 14 <= end; ++i) {
        std::uint32_t counter = 0;
        std::uint16_t nameLength = 0;
        std::memcpy(&counter, item, 4);
        std::memcpy(&nameLength, item + 12, 2);
        if (item + 14 + nameLength > end) break;
        const std::string_view name(reinterpret_cast<const char*>(item + 14), nameLength);
        if (name == "SERVERTIME") serverTime_ = counter;
        item += (14 + nameLength + 3) & ~std::size_t(3);
    }
    std::free(reply);
    if (!isValid()) problem_ = "the X server has no SERVERTIME counter";
}

void ServerTimeAwait::send(xcb_connection_t* connection, std::uint32_t milliseconds) const {
    // Relative to the counter's value when the server reads the request. The largest event
    // threshold keeps the server from sending a CounterNotify when the wait ends; that event
    // could arrive apart from the reply that follows and wake the client twice.
    AwaitRequest await = {0,
                          0,
                          0,
                          serverTime_,
                          kRelativeValue,
                          0,
                          milliseconds,
                          kPositiveComparison,
                          std::numeric_limits<std::int32_t>::max(),
                          std::numeric_limits<std::uint32_t>::max()};
    sendRequest(connection, kSyncAwait, true, await);
}

}  // namespace spotlark
