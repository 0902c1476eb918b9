/*
 * Reads and sets the level of the sound server's default sink. Setting returns at once: it posts a
 * sink lookup, and one heap-allocated Change is then handed from sinkFound to the mute, volume and
 * unmute callbacks until the last of them frees it. Reading makes the caller wait for up to a
 * second, while readSink fills a Reading on the caller's stack and wakes it.
 */
#include "platform/media/PulseOutputVolume.h"

#include "platform/media/PulseClient.h"

#include <QDebug>

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/volume.h>

#include <cmath>
#include <cstdio>

namespace {

// Messages that name a device give the sink's index the way the volume
// control code has always printed a device ("0x%0x").
QString deviceMessage(const char* format, uint32_t device)
{
    char text[160];
    std::snprintf(text, sizeof text, format, device);
    return QString::fromUtf8(text);
}

void say(const QString& line)
{
    qWarning().noquote() << line;
}

// One change of the default sink, carried from callback to callback on the
// sound server's thread.
struct Change {
    // Acted on after the volume write; a level low enough to mute ignores it.
    bool unmute;
    float volume;
    // Said once the default sink is known: without a device the only line is
    // "Audio Device unknown".
    QString rangeMessage;
    // Stays invalid until sinkFound has taken a sink, which is how the end of an empty answer is
    // told from the end of a good one.
    uint32_t device = PA_INVALID_INDEX;
    bool lastWriteFailed = false;
};

void finishVolume(pa_context* context, int success, void* userdata);
void finishUnmute(pa_context* context, int success, void* userdata);
void finishMute(pa_context* context, int success, void* userdata);

// Runs for the sink (eol 0), then for the end of the list (eol above 0), or with a negative eol on
// an error. setSystemOutputVolume also calls it with -1 when no request could be issued, so that
// case is reported and freed here too.
void sinkFound(pa_context* context, const pa_sink_info* info, int eol, void* userdata)
{
    auto* change = static_cast<Change*>(userdata);
    if (eol < 0 || (eol > 0 && change->device == PA_INVALID_INDEX)) {
        // No default sink (or none that answers): nothing to set.
        say(QStringLiteral("Audio Device unknown"));
        delete change;
        return;
    }
    // Once a sink is taken, the change has been handed on to the write started below, so the end
    // of the list must not free it.
    if (eol > 0 || !info || change->device != PA_INVALID_INDEX)
        return;
    change->device = info->index;
    if (!change->rangeMessage.isEmpty())
        say(change->rangeMessage);
    // Muting leaves the sink's stored volume as it was.
    if (change->volume < OutputVolume::muteThreshold) {
        // Every sink of the sound server can be muted.
        if (pa_operation* op =
                pa_context_set_sink_mute_by_index(context, info->index, 1, finishMute, change))
            pa_operation_unref(op);
        else
            finishMute(context, 0, change);
        return;
    }
    // Each channel gets the same level, so a left-right balance is not kept. PA_VOLUME_NORM is
    // 65536, so a level of 0.5 becomes 32768.
    pa_cvolume volume;
    pa_cvolume_set(&volume, info->volume.channels,
                   pa_volume_t(std::lround(change->volume * double(PA_VOLUME_NORM))));
    // Without an operation no callback will come, so finishVolume is called directly with success
    // 0 to report the failure and carry on.
    if (pa_operation* op = pa_context_set_sink_volume_by_index(context, info->index, &volume,
                                                               finishVolume, change))
        pa_operation_unref(op);
    else
        finishVolume(context, 0, change);
}

void finishMute(pa_context*, int success, void* userdata)
{
    auto* change = static_cast<Change*>(userdata);
    if (!success)
        say(deviceMessage("The device 0x%0x was not muted", change->device));
    delete change;
}

void finishVolume(pa_context* context, int success, void* userdata)
{
    auto* change = static_cast<Change*>(userdata);
    change->lastWriteFailed = !success;
    if (!success)
        say(deviceMessage("The device 0x%0x was unable to set volume", change->device));
    // Unmuting waits for the reply to the volume write, so that a successful change is not
    // preceded by a burst at the old level. It goes ahead after a failed write too.
    if (change->unmute) {
        if (pa_operation* op =
                pa_context_set_sink_mute_by_index(context, change->device, 0, finishUnmute, change))
            pa_operation_unref(op);
        else
            finishUnmute(context, 0, change);
        return;
    }
    if (change->lastWriteFailed)
        say(deviceMessage("Unable to set volume for device 0x%0x", change->device));
    delete change;
}

void finishUnmute(pa_context*, int success, void* userdata)
{
    auto* change = static_cast<Change*>(userdata);
    if (!success)
        say(deviceMessage("Unable to set volume for device 0x%0x", change->device));
    delete change;
}

struct Reading {
    PulseClient* client;
    bool found = false;
    pa_cvolume volume{};
};

void readSink(pa_context*, const pa_sink_info* info, int eol, void* userdata)
{
    auto* reading = static_cast<Reading*>(userdata);
    if (eol == 0 && info && !reading->found) {
        reading->found = true;
        reading->volume = info->volume;
    }
    // Wakes the caller at the end of the list or on an error, not at the sink itself, because
    // call() waits for the whole operation.
    if (eol != 0)
        reading->client->wake();
}

} // namespace

struct PulseOutputVolume::Impl {
    PulseClient client{QStringLiteral("Tessarine")};
};

PulseOutputVolume::PulseOutputVolume() : d(std::make_unique<Impl>()) {}

PulseOutputVolume::~PulseOutputVolume() = default;

float PulseOutputVolume::systemOutputVolume()
{
    // Can live on the stack because call() cancels an operation that times out, so readSink does
    // not write to it after the return.
    Reading reading{&d->client};
    QString error;
    const bool answered = d->client.call(
        [&reading](pa_context* context) {
            return pa_context_get_sink_info_by_name(context, "@DEFAULT_SINK@", readSink, &reading);
        },
        1000, &error);
    if (!answered || !reading.found) {
        say(QStringLiteral("Audio device not found!"));
        return 0.0f;
    }
    // The loudest channel counts. A sink raised to 98304 is at 1.5 and is reported as 1.0.
    const double level = double(pa_cvolume_max(&reading.volume)) / double(PA_VOLUME_NORM);
    return float(qBound(0.0, level, 1.0));
}

void PulseOutputVolume::setSystemOutputVolume(bool unmute, float volume)
{
    float level = volume;
    QString rangeMessage;
    // NaN needs its own test because it fails both comparisons; it becomes 0. A volume of 1.5
    // becomes 1.0, with the message "Tentative volume ( 1.50) was out of range; reset to  1.00".
    if (std::isnan(volume) || volume < 0.0f || volume > 1.0f) {
        level = std::isnan(volume) ? 0.0f : qBound(0.0f, volume, 1.0f);
        char text[120];
        std::snprintf(text, sizeof text,
                      "Tentative volume (%5.2f) was out of range; reset to %5.2f", double(volume),
                      double(level));
        rangeMessage = QString::fromUtf8(text);
    }
    d->client.post(
        [unmute, level, rangeMessage](pa_context* context) {
            auto* change = new Change{unmute, level, rangeMessage};
            if (pa_operation* op =
                    pa_context_get_sink_info_by_name(context, "@DEFAULT_SINK@", sinkFound, change))
                pa_operation_unref(op);
            else
                sinkFound(context, nullptr, -1, change);
        },
        [](const QString&) { say(QStringLiteral("Audio Device unknown")); });
}
