/*
 * Loads the HTTP client module on demand and carries the leaderboard API's requests through its
 * two C functions. A request goes from ServerApiService to ModuleTransport, which flattens it into
 * a RollwayHttpsCall and turns the module's reply into an ApiReply. A failed load and a failed
 * connection take the same path: false with a text, which becomes an unreachable BackendError for
 * a request and a plain false for a health probe. The loaded client is the only state shared
 * between calls.
 */
#include "platform/backend/HttpBackend.h"

#include <dlfcn.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/backend/HttpsModule.h"

namespace rollway {
namespace {

// The client module, loaded once, the first time a request or a health probe needs it, and
// kept. Any thread.
struct HttpsClient {
    decltype(&rollway_https_exchange) exchange = nullptr;
    decltype(&rollway_https_release) release = nullptr;
    std::string error;   // why it could not be loaded
};

// The static's initialiser runs once even when several threads arrive together. A failure is kept
// as well: later calls get the same error and do not try to load again.
const HttpsClient& httpsClient() {
    static const HttpsClient client = [] {
        HttpsClient c;
        std::vector<std::filesystem::path> places;
        std::error_code ec;
        const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (!ec) places.push_back(self.parent_path() / httpsModuleFile);
        places.push_back(ROLLWAY_HTTPS_MODULE);
        for (const std::filesystem::path& place : places) {
            // RTLD_NOW makes an unresolved symbol fail here, where the next place can still be
            // tried, and not in the middle of a request. RTLD_LOCAL keeps the module's symbols out
            // of the lookup of libraries loaded later.
            void* module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!module) {
                const char* why = dlerror();
                c.error = why ? why : place.string() + " cannot be loaded";
                continue;
            }
            c.exchange = reinterpret_cast<decltype(c.exchange)>(dlsym(module, "rollway_https_exchange"));
            c.release = reinterpret_cast<decltype(c.release)>(dlsym(module, "rollway_https_release"));
            if (c.exchange && c.release) {
                // Drops the message an earlier place may have left.
                c.error.clear();
                break;
            }
            c.error = place.string() + " is not the game's HTTP client";
        }
        return c;
    }();
    return client;
}

// One request through the module; the reply, or false with `error` set.
bool exchangeThroughModule(const RollwayHttpsCall& call, ApiReply& reply, std::string& error) {
    const HttpsClient& client = httpsClient();
    if (!client.exchange) {
        error = "the HTTP client cannot be loaded: " + client.error;
        return false;
    }
    RollwayHttpsReply raw{};
    client.exchange(&call, &raw);
    // Set up before the status is looked at, so both returns below hand the body back to the
    // module that allocated it.
    std::unique_ptr<RollwayHttpsReply, decltype(client.release)> held(&raw, client.release);
    if (raw.status == 0) {
        error = raw.error;
        return false;
    }
    // Copies by size, so a zero byte in the body does not cut it short; the copy must be made
    // before `held` releases the buffer.
    reply = {raw.status, std::string(raw.body, raw.bodySize)};
    return true;
}

class ModuleTransport final : public ApiTransport {
public:
    explicit ModuleTransport(HttpBackend::Settings settings) : settings_(std::move(settings)) {
        while (!settings_.baseUrl.empty() && settings_.baseUrl.back() == '/') settings_.baseUrl.pop_back();
    }

    ApiReply exchange(const ApiRequest& request, const std::string& ticket) override {
        // The call only borrows these pointers. They stay valid because the exchange is finished
        // before this method returns.
        const RollwayHttpsCall call{settings_.baseUrl.c_str(), settings_.caFile.c_str(), int(settings_.connectTimeout.count()),
                                    int(settings_.readTimeout.count()), request.method.c_str(), request.path.c_str(),
                                    ticket.c_str(), request.body.data(), request.body.size()};
        ApiReply reply;
        std::string error;
        if (!exchangeThroughModule(call, reply, error))
            throw BackendError{BackendError::Kind::unreachable,
                               "The leaderboard server " + settings_.baseUrl + " cannot be reached (" + error + ")."};
        return reply;
    }

    std::function<bool()> healthProbe() override {
        // The probe owns a copy of the settings, so it can outlive this transport.
        HttpBackend::Settings settings = settings_;
        return [settings] {
            // Fixed limits of 1500 ms, whatever the settings say, and no ticket or body.
            const RollwayHttpsCall call{settings.baseUrl.c_str(), settings.caFile.c_str(), 1500, 1500, "GET", "/healthz",
                                        "", nullptr, 0};
            ApiReply reply;
            std::string error;
            return exchangeThroughModule(call, reply, error) && reply.status == 200;
        };
    }

    std::string address() const override { return settings_.baseUrl; }

private:
    HttpBackend::Settings settings_;
};

}  // namespace

HttpBackend::HttpBackend(Settings settings) : ServerApiService(std::make_unique<ModuleTransport>(std::move(settings))) {}

}  // namespace rollway
