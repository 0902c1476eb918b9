#pragma once

#include <QObject>

#include <vector>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QLayout;
class TriggerEndKeys;
struct GeneralPaneServices;
struct GeneralTabs;

// The General pane's settings of how clips are captured, kept and pasted,
// the typed triggers and their end keys, which kinds of clip are kept and
// previewed, the image-size limit and the sync switch.
class CaptureSettings : public QObject {
    Q_OBJECT
public:
    CaptureSettings(const GeneralPaneServices& services, const GeneralTabs& tabs,
                    QObject* parent = nullptr);
    ~CaptureSettings() override;

    // The refresh steps of the pane that show these settings, in the
    // pane's order.
    void refreshCaptureBoxes();    // "SaveClips" to "TriggerClip"
    void refreshEndKeys();         // the end keys, repairing the rule
    void refreshToggleAndSync();   // Ctrl+Alt+V and the sync switch
    void refreshClipKinds();       // text, image, URL, PDF and CSV
    void refreshImageLimit();      // the limit's box, field and label
    void refreshMarkedClipKinds(); // password, concealed, auto-generated, transient

    QLineEdit* imageSizeField() const { return m_imageSizeTxt; }
    QCheckBox* checkBox(const QString& key) const;
    TriggerEndKeys& endKeys() const { return *m_endKeys; }

private:
    struct Box {
        QString key;
        QCheckBox* box;
    };
    QCheckBox* addBox(QLayout* into, const QString& title, const QString& key,
                      std::vector<Box>* list);
    void addClipKind(QGridLayout* grid, int row, const char* title, const QString& keepKey,
                     const QString& previewKey, std::vector<Box>* list);
    void moveLastPastedToZeroClicked();
    void clipAppendClicked();
    void triggerClipClicked();
    void menuPreviewClicked(const QString& key);
    void cloudSyncClicked();
    void deleteImageClicked();
    void imageSizeEdited();
    void showImageLimitEnabled(bool enabled);

    const GeneralPaneServices& m_services;
    std::vector<Box> m_captureBoxes;
    std::vector<Box> m_toggleAndSync;
    std::vector<Box> m_clipKinds;
    std::vector<Box> m_markedClipKinds;
    TriggerEndKeys* m_endKeys = nullptr;
    QCheckBox* m_deleteImgBtn = nullptr;
    QLineEdit* m_imageSizeTxt = nullptr;
    QLabel* m_imageLabelText = nullptr;
    bool m_alerting = false;
};
