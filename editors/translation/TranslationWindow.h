#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

class Alert;
class QComboBox;
class QCompleter;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStringListModel;
class TranslationClient;
class Settings;
class DesktopApplications;

// What the translation window works with.
struct TranslationServices {
    Settings& settings;
    Alert& alert;
    TranslationClient& client;
    // Gives the focus back to the application that was in front before the
    // window; null: the paste goes to whatever has the focus.
    DesktopApplications* desktopApps = nullptr;
    // Pastes a text into the frontmost application.
    std::function<void(const QString&)> pasteText;
};

// The translation window: the clip's text, a source and a target language
// (each a list with a type-ahead filter, the side's last five choices first),
// the translation, and a button that pastes the translation into the
// application that was in front and closes the window. One window serves the
// whole run; closing it hides it.
class TranslationWindow : public QWidget {
    Q_OBJECT
public:
    enum class Side { Source, Target };

    explicit TranslationWindow(TranslationServices services, QWidget* parent = nullptr);
    ~TranslationWindow() override;

    // Clears the result and brings the window to the front.
    void showWindow();
    // Shows the window with a text and starts its translation.
    void translateText(const QString& text);

    // Checks the chosen pair and starts the translation of the source text.
    void translate();
    void requestTranslation(const QString& text, const QString& sourceCode,
                            const QString& targetCode);
    // The paste button: pastes the translation and closes the window; does
    // nothing until a translation has arrived.
    void translatePressed();
    // The typed filter of one side changed.
    void filterLanguages(Side side, const QString& typed);
    // The user chose the language at `row` of the side's list.
    void languageChosen(Side side, int row);

    // The controls, for the opener and for tests.
    QPlainTextEdit* ClipTxt = nullptr;
    QComboBox* sourceLanguage = nullptr;
    QComboBox* targetLanguage = nullptr;
    QPlainTextEdit* TranslatedTxt = nullptr;
    QPushButton* pasteButton = nullptr;

    QStringList sourceLanguages;
    QStringList targetLanguages;
    QStringList favoritesArray_Source;
    QStringList favoritesArray_Goal;
    // The names the side's filter offers (the full list while no filter is
    // typed).
    QStringList filteredLanguages(Side side) const;
    bool hasTranslation() const { return m_hasTranslation; }

private:
    void fillLanguageLists();
    void setUpSide(Side side, QComboBox* combo);
    void showResult(const QString& text, bool isTranslation);
    QComboBox* comboOf(Side side) const;
    QStringList& listOf(Side side);
    QStringList& favoritesOf(Side side);
    QString settingsKey(Side side) const;

    TranslationServices m_services;
    QStringListModel* m_sourceFiltered = nullptr;
    QStringListModel* m_targetFiltered = nullptr;
    QCompleter* m_sourceCompleter = nullptr;
    QCompleter* m_targetCompleter = nullptr;
    bool m_hasTranslation = false;
};
