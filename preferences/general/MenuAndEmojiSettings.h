#pragma once

#include <QObject>

#include <memory>

class MenuWidthPreview;
class QCheckBox;
class QLineEdit;
class QRadioButton;
class QSlider;
struct GeneralPaneServices;
struct GeneralTabs;

// The General pane's settings of the clip menu (its width with the width
// preview, where the hot-key menus open, coloured clip sets) and of the
// emoji picker (its trigger text, and whether a picked emoji is pasted at
// once or becomes clip 0).
class MenuAndEmojiSettings : public QObject {
    Q_OBJECT
public:
    static constexpr int kNarrowest = 290;
    static constexpr int kWidest = 770;

    MenuAndEmojiSettings(const GeneralPaneServices& services, const GeneralTabs& tabs,
                         QObject* parent = nullptr);
    ~MenuAndEmojiSettings() override;

    void refreshWidthAndEmojiText();
    void refreshMenuBoxes();
    void refreshEmojiChoice();

    QLineEdit* widthField() const { return m_maxWidthTxt; }
    QSlider* widthSlider() const { return m_clipsWidthSlider; }
    QLineEdit* emojiField() const { return m_emojiTxt; }
    QCheckBox* menuLocationBox() const { return m_menuAppearButton; }
    QCheckBox* colorizeBox() const { return m_clipSetColorizeBtn; }
    QRadioButton* emojiZeroButton() const { return m_emojiZeroRadioBtn; }
    QRadioButton* emojiPasteButton() const { return m_emojiPasteRadioBtn; }
    MenuWidthPreview& preview() const { return *m_preview; }

private:
    void changeClipsWidthClicked();
    void clipsWidthEdited();
    void showPreview(float width);
    void emojiTextEdited();
    void emojiPasteZeroBtnTapped();
    void emojiPasteImmediatelyBtnTapped();
    // The field asks for the focus again after its alert.
    void askFocusAgain(QLineEdit* field);

    const GeneralPaneServices& m_services;
    QLineEdit* m_maxWidthTxt = nullptr;
    QSlider* m_clipsWidthSlider = nullptr;
    QCheckBox* m_menuAppearButton = nullptr;
    QCheckBox* m_clipSetColorizeBtn = nullptr;
    QLineEdit* m_emojiTxt = nullptr;
    QRadioButton* m_emojiZeroRadioBtn = nullptr;
    QRadioButton* m_emojiPasteRadioBtn = nullptr;
    std::unique_ptr<MenuWidthPreview> m_preview;
    bool m_alerting = false;
};
