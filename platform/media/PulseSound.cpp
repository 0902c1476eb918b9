/*
 * Plays sounds by uploading each one to the sound server's sample cache and then asking the server
 * to play it by name. The caller's thread reads and parses the WAV file, then posts the play to
 * the server's thread. There the first play of a sound starts an upload, plays that arrive
 * meanwhile wait in its cache entry, and the end of the upload releases them. The file table is
 * guarded by a mutex, while the sample cache needs none because it stays on the server's thread.
 */
#include "platform/media/PulseSound.h"

#include "platform/media/PulseClient.h"
#include "platform/media/WavFile.h"

#include <QDebug>
#include <QFile>
#include <QHash>
#include <QMutex>

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/scache.h>
#include <pulse/stream.h>
#include <pulse/volume.h>

#include <atomic>
#include <vector>

namespace {

// The sample cache is shared by the server's clients, so the prefix keeps our names apart from
// theirs: "Morse" becomes "tessarine-Morse".
QByteArray sampleName(const QString& name)
{
    return "tessarine-" + name.toUtf8();
}

} // namespace

struct PulseSound::Impl {
    std::atomic<bool> warned{false};

    // Read from the resources on the caller's thread.
    QMutex filesLock;
    // A null value records a sound that could not be read, so it is neither tried nor reported
    // again.
    QHash<QString, std::shared_ptr<const WavFile>> files;

    // The sample cache as this connection knows it; touched only on the
    // sound server's thread.
    enum class Cached { Uploading, Ready };
    struct Entry {
        Cached state = Cached::Uploading;
        std::vector<pa_volume_t> waiting; // plays asked for during the upload
    };
    // The connection that the cache entries belong to; compared with the current one, not used to
    // make calls.
    pa_context* cacheContext = nullptr;
    QHash<QString, Entry> cache;

    // Last, so that its thread stops before the members above go away.
    PulseClient client{QStringLiteral("Tessarine")};

    void warnOnce(const QString& reason)
    {
        // The exchange tests and sets in one step, so two threads can't both print the line.
        if (!warned.exchange(true))
            qWarning().noquote() << "No sound server; sounds are off:" << reason;
    }

    std::shared_ptr<const WavFile> file(const QString& name)
    {
        // Held while the file is read as well, so two callers asking for the same new sound don't
        // both parse it.
        QMutexLocker locker(&filesLock);
        const auto found = files.constFind(name);
        if (found != files.constEnd())
            return found.value();
        std::shared_ptr<const WavFile> wav;
        QFile resource(Sound::resourcePath(name));
        if (resource.open(QIODevice::ReadOnly))
            if (std::optional<WavFile> parsed = WavFile::parse(resource.readAll()))
                wav = std::make_shared<const WavFile>(std::move(*parsed));
        if (!wav)
            qWarning().noquote() << "The sound" << name << "is missing from the resources";
        files.insert(name, wav);
        return wav;
    }

    // On the sound server's thread from here on.
    void play(pa_context* context, const QString& name, const std::shared_ptr<const WavFile>& wav,
              pa_volume_t volume)
    {
        if (context != cacheContext) {
            // A new connection: the server may have lost what we uploaded.
            cache.clear();
            cacheContext = context;
        }
        auto found = cache.find(name);
        // The entry goes in before the upload starts, so that upload() can remove it on failure
        // and later plays find it and queue up.
        if (found == cache.end()) {
            Entry entry;
            entry.waiting.push_back(volume);
            cache.insert(name, entry);
            upload(context, name, wav);
            return;
        }
        if (found->state == Cached::Uploading) {
            found->waiting.push_back(volume);
            return;
        }
        playCached(context, name, volume);
    }

    void playCached(pa_context* context, const QString& name, pa_volume_t volume)
    {
        if (pa_operation* operation = pa_context_play_sample(context, sampleName(name).constData(),
                                                             nullptr, volume, &Impl::played, this))
            pa_operation_unref(operation);
    }

    static void played(pa_context* context, int success, void* userdata)
    {
        if (!success)
            static_cast<Impl*>(userdata)->warnOnce(
                QString::fromUtf8(pa_strerror(pa_context_errno(context))));
    }

    // Belongs to one upload stream and is freed with it. The shared pointer keeps the samples
    // alive until then, and the context tells whether the cache still describes the same
    // connection.
    struct Upload {
        Impl* self;
        QString name;
        std::shared_ptr<const WavFile> wav;
        pa_context* context;
    };

    void upload(pa_context* context, const QString& name, const std::shared_ptr<const WavFile>& wav)
    {
        pa_sample_spec sampleFormat;
        // WAV files hold 8-bit samples unsigned and 16-bit ones signed, little-endian;
        // WavFile::parse lets no other size through.
        sampleFormat.format = wav->bitsPerSample == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE;
        sampleFormat.rate = uint32_t(wav->sampleRate);
        sampleFormat.channels = uint8_t(wav->channels);
        pa_stream* stream =
            pa_stream_new(context, sampleName(name).constData(), &sampleFormat, nullptr);
        if (!stream) {
            // Removing the entry drops the plays waiting in it and lets the next play try the
            // upload again.
            cache.remove(name);
            warnOnce(QString::fromUtf8(pa_strerror(pa_context_errno(context))));
            return;
        }
        auto* upload = new Upload{this, name, wav, context};
        pa_stream_set_state_callback(stream, &Impl::uploadStateChanged, upload);
        if (pa_stream_connect_upload(stream, size_t(wav->samples.size())) < 0) {
            // The callback goes first, because its userdata is freed just below.
            pa_stream_set_state_callback(stream, nullptr, nullptr);
            pa_stream_unref(stream);
            delete upload;
            cache.remove(name);
            warnOnce(QString::fromUtf8(pa_strerror(pa_context_errno(context))));
        }
    }

    // Follows the upload on the server's thread: once the stream is ready, all samples are written
    // and the upload is finished, and the server's confirmation then arrives as the terminated
    // state.
    static void uploadStateChanged(pa_stream* stream, void* userdata)
    {
        auto* upload = static_cast<Upload*>(userdata);
        Impl* self = upload->self;
        switch (pa_stream_get_state(stream)) {
        case PA_STREAM_READY:
            // With no free callback given, PulseAudio copies the samples.
            pa_stream_write(stream, upload->wav->samples.constData(),
                            size_t(upload->wav->samples.size()), nullptr, 0, PA_SEEK_RELATIVE);
            pa_stream_finish_upload(stream);
            return;
        case PA_STREAM_TERMINATED: {
            // Uploaded: play what waited for it.
            std::vector<pa_volume_t> waiting;
            // An upload from an earlier connection must not mark an entry of the current cache as
            // ready.
            if (upload->context == self->cacheContext) {
                auto found = self->cache.find(upload->name);
                if (found != self->cache.end()) {
                    found->state = Cached::Ready;
                    // The plays are moved out of the entry, so each is sent once and the loop
                    // below doesn't depend on the cache.
                    waiting.swap(found->waiting);
                }
            }
            for (const pa_volume_t volume : waiting)
                self->playCached(upload->context, upload->name, volume);
            break;
        }
        case PA_STREAM_FAILED:
            if (upload->context == self->cacheContext)
                self->cache.remove(upload->name);
            self->warnOnce(QString::fromUtf8(pa_strerror(pa_context_errno(upload->context))));
            break;
        // States on the way to ready need nothing; the upload stays alive for the next change.
        default:
            return;
        }
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_unref(stream);
        delete upload;
    }
};

PulseSound::PulseSound() : d(std::make_unique<Impl>()) {}

PulseSound::~PulseSound() = default;

void PulseSound::play(const QString& name, float volume)
{
    if (!Sound::exists(name))
        return;
    const std::shared_ptr<const WavFile> wav = d->file(name);
    if (!wav)
        return;
    // PulseAudio's volume scale is cubic, so a linear 0.125 becomes half of PA_VOLUME_NORM, 32768.
    const pa_volume_t level = pa_sw_volume_from_linear(qBound(0.0, double(volume), 1.0));
    Impl* self = d.get();
    d->client.post(
        [self, name, wav, level](pa_context* context) { self->play(context, name, wav, level); },
        [self](const QString& reason) { self->warnOnce(reason); });
}
