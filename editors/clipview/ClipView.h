#pragma once

#include "store/controller/ClipViewData.h"
#include "store/model/ClipDictionary.h"

#include <QDateTime>
#include <QImage>
#include <QLabel>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// One stored clip decoded for display and editing: its data dictionary with
// a few fields of the stored clip, and what the dictionary decodes to (a
// title, a picture and a kind). The first of RTF, RTFD, plain text, PDF, PNG,
// TIFF and URL that the dictionary holds decides. Everything runs on the GUI
// thread.
class ClipView : public QLabel {
    Q_OBJECT
public:
    enum MenuType { Text = 1, Image = 2, Link = 3 };

    // Titles keep this many characters (grapheme clusters) of a text.
    static constexpr int kTitleCharacters = 501;
    // The drawn text and the thumbnail, in pixels.
    static constexpr int kTextPictureSide = 184;
    static constexpr int kThumbnailSide = 36;
    static constexpr QLatin1StringView kInvalidClip{"Invalid Clip"};

    // darkMode tells whether the desktop shows a dark interface now; unset:
    // the palette's lightness decides.
    explicit ClipView(std::function<bool()> darkMode = {}, QWidget* parent = nullptr);

    // A view of a stored clip as the store hands it over: its fields, and its
    // dictionary decoded when it has one.
    static std::unique_ptr<ClipView> fromData(const ClipViewData& data,
                                              std::function<bool()> darkMode = {});
    // What the store writes back.
    ClipViewData toData() const;

    // --- The clip ------------------------------------------------------------
    std::optional<ClipDictionary> clipDict;
    std::optional<QString> category;
    std::optional<QString> clipTitle;
    QImage mainImage;
    QImage thumbImage;
    QString clipSetName = QStringLiteral("History");
    std::optional<int> menuType;
    QDateTime createdDate;
    std::optional<QString> appName;
    bool isSystemClip = false;
    qint64 hashKey = 0;
    // The stored clip's id (0: find it by its creation date).
    qint64 clipId = 0;

    // Stores the dictionary and decodes it.
    void loadClip(const ClipDictionary& dictionary);
    // Draws the text into a new 184 x 184 picture (mainImage).
    void makeThumbnail(const QString& text);
    // Makes mainImage and thumbImage from the dictionary's picture.
    void renderImage();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool darkMode() const;
    void showPicture();

    std::function<bool()> m_darkMode;
};
