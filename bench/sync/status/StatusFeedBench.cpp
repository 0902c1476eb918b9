/*
 * Measures how long StatusResponse::decode() takes to turn a callback-wrapped JSON body into
 * records. The body is generated once, before the timed loop, and the same bytes are decoded in
 * each iteration. A decode without a response marks the run as failed.
 */
#include "sync/status/StatusResponse.h"

#include <benchmark/benchmark.h>

namespace {

// A wrapped feed of about `size` bytes: services with a few incidents each,
// some still going on.
QByteArray wrappedFeed(qsizetype size)
{
    QByteArray json = "{\"services\":[";
    // The size is checked only between services, so the last one is always completed and the body
    // ends slightly above the requested size.
    for (int service = 0; json.size() < size; ++service) {
        if (service > 0)
            json += ',';
        json += "{\"serviceName\":\"Service " + QByteArray::number(service) +
                "\",\"redirectUrl\":\"https://status.example/s/" + QByteArray::number(service) +
                "\",\"events\":[";
        for (int event = 0; event < 4; ++event) {
            if (event > 0)
                json += ',';
            // The fourth event of services 0, 5, 10 and so on gets no end date and counts as still
            // going on. Otherwise the end follows the start: event 3 starts at +180000 ms and ends
            // at +600003 ms.
            json += "{\"epochStartDate\":" + QByteArray::number(1700000000000LL + event * 60000) +
                    (event == 3 && service % 5 == 0
                         ? QByteArray()
                         : ",\"epochEndDate\":" + QByteArray::number(1700000600000LL + event)) +
                    ",\"message\":\"Some users may have been affected (event " +
                    QByteArray::number(event) + ") while using this service.\"" +
                    ",\"eventStatus\":\"resolved\",\"usersAffected\":\"Some users\"}";
        }
        json += "]}";
    }
    json += "]}";
    return "jsonCallback(" + json + ");";
}

// One 1 MB feed body from bytes to records (unwrap and decode): under 50 ms.
void BM_DecodeFeed(benchmark::State& state)
{
    const QByteArray body = wrappedFeed(state.range(0));
    for (auto _ : state) {
        const StatusResponse::Decoded decoded = StatusResponse::decode(body);
        if (!decoded.response)
            state.SkipWithError(decoded.error.toStdString().c_str());
        benchmark::DoNotOptimize(decoded.response->services.size());
    }
    // Uses the real body size, since the generated feed overshoots the requested one.
    state.SetBytesProcessed(state.iterations() * body.size());
}
BENCHMARK(BM_DecodeFeed)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

} // namespace
