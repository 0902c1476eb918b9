#pragma once

#include <QObject>
#include <QString>

#include <memory>

class ClipboardContent;

// What the program does with the two entries of its Services menu.
class ServicesRequestHandler {
public:
    virtual ~ServicesRequestHandler() = default;

    // Stores a selection (its representations under their type
    // identifiers) as a clip. An empty answer means done; otherwise it is
    // the message for the caller.
    virtual QString storeSelection(const ClipboardContent& selection) = 0;
    // Shares the file a URL names.
    virtual QString shareFile(const QString& fileUrl) = 0;
};

// The Services menu of the program as methods on the session bus, at the
// object path /com/corvalstone/Tessarine/Services of the program's bus name,
// interface com.corvalstone.Tessarine.Services:
//
//   service(a{say} representations)  the selection, type identifier to bytes
//   uploadFileService(s fileUrl)
//
// A request fails with the error com.corvalstone.Tessarine.Services.Failed
// and the handler's message. Only processes of the same user are served.
class ShareService : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kObjectPath = "/com/corvalstone/Tessarine/Services";
    static constexpr const char* kInterface = "com.corvalstone.Tessarine.Services";
    static constexpr const char* kFailedError = "com.corvalstone.Tessarine.Services.Failed";

    // The handler is not owned and must outlive the endpoint.
    explicit ShareService(ServicesRequestHandler& handler, QObject* parent = nullptr);
    ~ShareService() override;

    // Offers the methods on the session bus (or on the bus at that address).
    // False, with one console line, when there is no bus or the path is
    // taken.
    bool start(const QString& busAddress = QString());
    bool isStarted() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
