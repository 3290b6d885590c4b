#pragma once
// rollway-server's API through the browser's fetch, on the page's own origin (the web build
// only): the page served by rollway-server at /play/ reaches /v1/... beside it. A request
// starts a fetch and throws BackendPending; the reply, or the failure to get one within
// the timeout, lands on the main thread between frames, and the same request made again
// then takes it. One request is under way at a time (the page's Backend makes them one
// after another). Its health probe never waits: it answers with the last GET /healthz and
// asks again when that is two seconds old.

#include <optional>

#include "platform/backend/ServerApi.h"

namespace rollway {

class FetchTransport final : public ApiTransport {
public:
    FetchTransport();
    ~FetchTransport() override;
    FetchTransport(const FetchTransport&) = delete;
    FetchTransport& operator=(const FetchTransport&) = delete;

    ApiReply exchange(const ApiRequest& request, const std::string& ticket) override;
    std::function<bool()> healthProbe() override;
    std::string address() const override;

    // A fetch's end, from the page: `status` 0 when no reply came (`body` then says why).
    static void arrived(int id, int status, const char* body);

private:
    int id_;                              // this transport's fetches, as the page names them
    std::optional<ApiRequest> underWay_;  // sent, no reply yet
    std::optional<ApiRequest> answered_;  // the request `reply_` answers
    ApiReply reply_;
};

}  // namespace rollway
