// librollway_https.so: the game's HTTP(S) requests on cpp-httplib (HttpsModule.h).

#include "platform/backend/HttpsModule.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {

// Status stays 0 until a whole reply has been copied, so the caller can tell failure by that field
// alone. Exceptions derived from std::exception end here as an error text, since none may cross
// the C interface.
__attribute__((visibility("default"))) void rollway_https_exchange(const RollwayHttpsCall* call, RollwayHttpsReply* reply) {
    *reply = RollwayHttpsReply{};
    try {
        httplib::Client client(call->baseUrl);
        client.set_connection_timeout(std::chrono::milliseconds(call->connectMs));
        client.set_read_timeout(std::chrono::milliseconds(call->readMs));
        client.set_write_timeout(std::chrono::milliseconds(call->readMs));
        client.enable_server_certificate_verification(true);
        if (call->caFile && *call->caFile) client.set_ca_cert_path(call->caFile);
        httplib::Headers headers;
        if (call->bearer && *call->bearer) headers.emplace("Authorization", std::string("Bearer ") + call->bearer);
        const std::string method = call->method;
        // A null body becomes an empty string, whatever bodySize says.
        const std::string body(call->body ? call->body : "", call->body ? call->bodySize : 0);
        // Any method other than GET and PUT is sent as a POST; a GET ignores the body.
        httplib::Result result = method == "GET"   ? client.Get(call->path, headers)
                                 : method == "PUT" ? client.Put(call->path, headers, body, "application/json")
                                                   : client.Post(call->path, headers, body, "application/json");
        // False only when no response came; a 404 or a 500 is a result and goes back with its
        // status.
        if (!result) {
            std::snprintf(reply->error, sizeof reply->error, "%s", httplib::to_string(result.error()).c_str());
            return;
        }
        // The extra byte holds the terminator, and keeps the request above zero bytes for an empty
        // body, where malloc could return null without having failed.
        reply->body = static_cast<char*>(std::malloc(result->body.size() + 1));
        if (!reply->body) {
            std::snprintf(reply->error, sizeof reply->error, "out of memory for a reply of %zu bytes", result->body.size());
            return;
        }
        std::memcpy(reply->body, result->body.data(), result->body.size());
        reply->body[result->body.size()] = 0;
        reply->bodySize = result->body.size();
        reply->status = result->status;
    } catch (const std::exception& e) {
        std::snprintf(reply->error, sizeof reply->error, "%s", e.what());
    }
}

// Must free here, with the same C library heap that the exchange's malloc used. Clearing the
// pointer makes a second release harmless; status and error are left as they were.
__attribute__((visibility("default"))) void rollway_https_release(RollwayHttpsReply* reply) {
    std::free(reply->body);
    reply->body = nullptr;
    reply->bodySize = 0;
}

}
