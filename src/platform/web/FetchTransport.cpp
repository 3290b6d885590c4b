/*
 * Turns the browser's asynchronous fetch into a call that is polled. exchange() starts a fetch and
 * throws BackendPending; the page later calls rollway_api_arrived(), which finds the transport by
 * id and stores the reply; repeating the equal request collects it. Everything shared between the
 * two sides hangs on that id, so a reply can outlive its transport without touching freed memory.
 */
#include "platform/web/FetchTransport.h"

#include <emscripten.h>

#include <map>

namespace rollway {
namespace {

// The transports alive, by the id their fetches carry: a reply for one that has gone is dropped.
std::map<int, FetchTransport*>& live() {
    static std::map<int, FetchTransport*> transports;
    return transports;
}

int nextId = 1;

// As long as the desktop's connect and read timeouts together.
constexpr int timeoutMs = 8000;

EM_JS(void, jsFetch, (int id, const char* method, const char* path, const char* body, const char* ticket, int timeout), {
    var m = UTF8ToString(method), t = UTF8ToString(ticket);
    var headers = {};
    if (t) headers["Authorization"] = "Bearer " + t;
    if (m !== "GET") headers["Content-Type"] = "application/json";
    var stop = new AbortController();
    var timer = setTimeout(function () { stop.abort(); }, timeout);
    function land(status, text) {
        clearTimeout(timer);
        Module.ccall("rollway_api_arrived", null, ["number", "number", "string"], [id, status, text]);
    }
    fetch(UTF8ToString(path), {method: m, headers: headers, body: m === "GET" ? undefined : UTF8ToString(body),
                               signal: stop.signal, cache: "no-store", credentials: "same-origin"})
        .then(function (r) { return r.text().then(function (text) { land(r.status, text); }); })
        .catch(function (e) { land(0, stop.signal.aborted ? "no answer within " + timeout / 1000 + " s" : String(e && e.message || e)); });
});

EM_JS(int, jsServerUp, (), {
    var h = Module.rollwayHealth || (Module.rollwayHealth = {up: 1, at: performance.now(), busy: false});
    if (!h.busy && performance.now() - h.at >= 2000) {
        h.busy = true;
        h.at = performance.now();
        var stop = new AbortController();
        var timer = setTimeout(function () { stop.abort(); }, 1500);
        fetch("/healthz", {cache: "no-store", signal: stop.signal})
            .then(function (r) { h.up = r.status === 200 ? 1 : 0; }, function () { h.up = 0; })
            .then(function () { clearTimeout(timer); h.busy = false; });
    }
    return h.up;
});

EM_JS(void, jsOrigin, (char* out, int size), { stringToUTF8(location.origin, out, size); });

}  // namespace

FetchTransport::FetchTransport() : id_(nextId++) { live()[id_] = this; }

FetchTransport::~FetchTransport() { live().erase(id_); }

std::string FetchTransport::address() const {
    char origin[256] = {};
    jsOrigin(origin, sizeof origin);
    return origin;
}

ApiReply FetchTransport::exchange(const ApiRequest& request, const std::string& ticket) {
    if (answered_ && *answered_ == request) {
        // Cleared before returning or throwing, so an answer is handed over once; the same request
        // made after that starts a new fetch. Status 0 becomes an exception, while any other
        // status, errors included, goes back to the caller.
        answered_.reset();
        if (reply_.status == 0)
            throw BackendError{BackendError::Kind::unreachable,
                               "The leaderboard server " + address() + " cannot be reached (" + reply_.body + ")."};
        return reply_;
    }
    // While a fetch is under way, a different request is neither sent nor queued: it gets
    // BackendPending too, and its caller must ask again.
    if (!underWay_) {
        answered_.reset();   // an answer nobody asks for again
        underWay_ = request;
        jsFetch(id_, request.method.c_str(), request.path.c_str(), request.body.c_str(), ticket.c_str(), timeoutMs);
    }
    throw BackendPending{};
}

void FetchTransport::arrived(int id, int status, const char* body) {
    auto it = live().find(id);
    if (it == live().end() || !it->second->underWay_) return;
    FetchTransport& t = *it->second;
    t.answered_ = std::move(t.underWay_);
    // Moving from an optional leaves it engaged, so without this reset exchange() would believe
    // the fetch was still running and send nothing more.
    t.underWay_.reset();
    // Copies the text, as ccall's string argument lives only for the duration of the call.
    t.reply_ = {status, body ? body : ""};
}

std::function<bool()> FetchTransport::healthProbe() {
    return [] { return jsServerUp() != 0; };
}

}  // namespace rollway

extern "C" EMSCRIPTEN_KEEPALIVE void rollway_api_arrived(int id, int status, const char* body) {
    rollway::FetchTransport::arrived(id, status, body);
}
