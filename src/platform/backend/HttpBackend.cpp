#include "platform/backend/HttpBackend.h"

#include <httplib.h>

namespace rollway {
namespace {

class HttplibTransport final : public ApiTransport {
public:
    explicit HttplibTransport(HttpBackend::Settings settings) : settings_(std::move(settings)) {
        while (!settings_.baseUrl.empty() && settings_.baseUrl.back() == '/') settings_.baseUrl.pop_back();
    }

    ApiReply exchange(const ApiRequest& request, const std::string& ticket) override {
        httplib::Client client(settings_.baseUrl);
        client.set_connection_timeout(settings_.connectTimeout);
        client.set_read_timeout(settings_.readTimeout);
        client.set_write_timeout(settings_.readTimeout);
        client.enable_server_certificate_verification(true);
        if (!settings_.caFile.empty()) client.set_ca_cert_path(settings_.caFile);
        httplib::Headers headers;
        if (!ticket.empty()) headers.emplace("Authorization", "Bearer " + ticket);

        httplib::Result result = request.method == "GET"   ? client.Get(request.path, headers)
                                 : request.method == "PUT" ? client.Put(request.path, headers, request.body, "application/json")
                                                           : client.Post(request.path, headers, request.body, "application/json");
        if (!result)
            throw BackendError{BackendError::Kind::unreachable, "The leaderboard server " + settings_.baseUrl +
                                                                    " cannot be reached (" +
                                                                    httplib::to_string(result.error()) + ")."};
        return {result->status, result->body};
    }

    std::function<bool()> healthProbe() override {
        HttpBackend::Settings settings = settings_;
        return [settings] {
            httplib::Client client(settings.baseUrl);
            client.set_connection_timeout(std::chrono::milliseconds(1500));
            client.set_read_timeout(std::chrono::milliseconds(1500));
            client.enable_server_certificate_verification(true);
            if (!settings.caFile.empty()) client.set_ca_cert_path(settings.caFile);
            httplib::Result result = client.Get("/healthz");
            return result && result->status == 200;
        };
    }

    std::string address() const override { return settings_.baseUrl; }

private:
    HttpBackend::Settings settings_;
};

}  // namespace

HttpBackend::HttpBackend(Settings settings) : ServerApiService(std::make_unique<HttplibTransport>(std::move(settings))) {}

}  // namespace rollway
