/*
 * Carries a text from the source field through the client to the result field and on to the
 * application it is pasted into. translateText() and a language choice both lead to translate(),
 * which turns the two combo rows into codes; requestTranslation() clears the old result and asks
 * the client, whose callback ends in showResult(), the one place that enables the paste button.
 * Rows are the common key: a combo's items and its side's list must keep the same order, since a
 * row picked in one is looked up in the other. m_hasTranslation tells a translation from an error
 * shown in the same field.
 */
#include "editors/translation/TranslationWindow.h"

#include "editors/translation/TranslationClient.h"
#include "editors/translation/TranslationLanguages.h"
#include "foundation/controls/WindowCloseKeys.h"
#include "foundation/utilities/FocusReturn.h"
#include "foundation/utilities/WindowPlacement.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Alert.h"
#include "platform/core/Settings.h"

#include <QComboBox>
#include <QCompleter>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>

namespace {

// Both must be spelled as in the language table, because setUpSide() looks up their rows by name.
const char* const kDefaultSource = "English (US)";
const char* const kDefaultTarget = "French";

QPlainTextEdit* roundedTextView(QWidget* parent, const QString& name)
{
    auto* view = new QPlainTextEdit(parent);
    view->setObjectName(name);
    view->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid #555555; "
                                       "border-radius: 10px; padding: 4px; }"));
    return view;
}

} // namespace

// The settings, the alert and the client are held by reference and have to outlive the window.
TranslationWindow::TranslationWindow(TranslationServices services, QWidget* parent)
    : QWidget(parent, Qt::Window), m_services(std::move(services))
{
    setObjectName(QStringLiteral("TranslationWindow"));
    setWindowTitle(QStringLiteral("Translate"));
    closeOnKeys(this, ClosingKeys::CtrlWAndEscape);

    ClipTxt = roundedTextView(this, QStringLiteral("ClipTxt"));
    TranslatedTxt = roundedTextView(this, QStringLiteral("TranslatedTxt"));
    TranslatedTxt->setReadOnly(true);
    sourceLanguage = new QComboBox(this);
    sourceLanguage->setObjectName(QStringLiteral("sourceLanguage"));
    targetLanguage = new QComboBox(this);
    targetLanguage->setObjectName(QStringLiteral("targetLanguage"));
    pasteButton = new QPushButton(QStringLiteral("Paste Translation"), this);
    pasteButton->setObjectName(QStringLiteral("translatePressed"));
    pasteButton->setDefault(true);
    pasteButton->setEnabled(false);
    connect(pasteButton, &QPushButton::clicked, this, &TranslationWindow::translatePressed);

    ClipTxt->setAccessibleName(QStringLiteral("Text to translate"));
    TranslatedTxt->setAccessibleName(QStringLiteral("Translation"));
    auto* from = new QLabel(QStringLiteral("From:"), this);
    from->setBuddy(sourceLanguage);
    auto* to = new QLabel(QStringLiteral("To:"), this);
    to->setBuddy(targetLanguage);
    auto* languages = new QHBoxLayout;
    languages->addWidget(from);
    languages->addWidget(sourceLanguage, 1);
    languages->addSpacing(12);
    languages->addWidget(to);
    languages->addWidget(targetLanguage, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(pasteButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(languages);
    layout->addWidget(ClipTxt, 1);
    layout->addWidget(TranslatedTxt, 1);
    layout->addLayout(buttons);
    resize(520, 420);
    // Tab moves on from the text views, so the keyboard reaches the button.
    ClipTxt->setTabChangesFocus(true);
    TranslatedTxt->setTabChangesFocus(true);
    setTabOrder(sourceLanguage, targetLanguage);
    setTabOrder(targetLanguage, ClipTxt);
    setTabOrder(ClipTxt, TranslatedTxt);
    setTabOrder(TranslatedTxt, pasteButton);

    // Comes last because it fills both combo boxes, which have to exist by then.
    fillLanguageLists();
}

TranslationWindow::~TranslationWindow() = default;

QComboBox* TranslationWindow::comboOf(Side side) const
{
    return side == Side::Source ? sourceLanguage : targetLanguage;
}

// Returns the member itself, not a copy, so callers can assign through it; favoritesOf() works the
// same way.
QStringList& TranslationWindow::listOf(Side side)
{
    return side == Side::Source ? sourceLanguages : targetLanguages;
}

QStringList& TranslationWindow::favoritesOf(Side side)
{
    return side == Side::Source ? favoritesArray_Source : favoritesArray_Goal;
}

QString TranslationWindow::settingsKey(Side side) const
{
    return side == Side::Source ? QString(DefaultsKey::favorites_source)
                                : QString(DefaultsKey::favorites_goal);
}

QStringList TranslationWindow::filteredLanguages(Side side) const
{
    return (side == Side::Source ? m_sourceFiltered : m_targetFiltered)->stringList();
}

void TranslationWindow::fillLanguageLists()
{
    const QStringList names = translationLanguageNames();
    for (const Side side : {Side::Source, Side::Target}) {
        const QString key = settingsKey(side);
        if (m_services.settings.contains(key)) {
            favoritesOf(side) = m_services.settings.stringArrayForKey(key);
        } else {
            // The first run writes the first values; the lists themselves
            // start without favourites until the next start.
            const char* first = side == Side::Source ? kDefaultSource : kDefaultTarget;
            m_services.settings.setArray(key, {QString::fromLatin1(first)});
            m_services.settings.synchronize();
        }
        // Built once per window. A later choice changes the favourites but not this list, so the
        // rows keep matching the combo's items and the new order shows at the next start.
        listOf(side) = languagesWithFavoritesFirst(favoritesOf(side), names);
    }
    setUpSide(Side::Source, sourceLanguage);
    setUpSide(Side::Target, targetLanguage);
}

void TranslationWindow::setUpSide(Side side, QComboBox* combo)
{
    // Has to come first: lineEdit() is null until the box is editable.
    combo->setEditable(true);
    // The keyboard is in the box's field: it is named as its label is.
    combo->lineEdit()->setAccessibleName(side == Side::Source ? QStringLiteral("Translate from")
                                                              : QStringLiteral("Translate to"));
    // Otherwise Enter would add the typed text as an item, and the combo's rows would no longer
    // match listOf(side).
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMaxVisibleItems(15);
    combo->addItems(listOf(side));

    // The type-ahead list: the names containing what is typed, in list order.
    auto* filtered = new QStringListModel(listOf(side), this);
    auto* completer = new QCompleter(filtered, this);
    // The model already holds just the matches. The completer's default matching is by prefix and
    // would drop "German" for a typed "man".
    completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setMaxVisibleItems(12);
    combo->lineEdit()->setCompleter(completer);
    (side == Side::Source ? m_sourceFiltered : m_targetFiltered) = filtered;
    (side == Side::Source ? m_sourceCompleter : m_targetCompleter) = completer;

    const QStringList& favorites = favoritesOf(side);
    // The latest choice is the first favourite and so stands at row 0. On the first run there are
    // no favourites yet, and "English (US)" is found at its place in the table, row 14.
    const QString initial =
        !favorites.isEmpty()
            ? favorites.first()
            : QString::fromLatin1(side == Side::Source ? kDefaultSource : kDefaultTarget);
    const int row = listOf(side).indexOf(initial);
    // Set before the signals are connected; activated also reports only the user's choices, so
    // filling the window neither saves a favourite nor starts a translation.
    combo->setCurrentIndex(row);

    // textEdited reports typing but not text set by code, so choosing a row does not filter the
    // list.
    connect(combo->lineEdit(), &QLineEdit::textEdited, this,
            [this, side](const QString& typed) { filterLanguages(side, typed); });
    connect(combo, &QComboBox::activated, this,
            [this, side](int index) { languageChosen(side, index); });
    connect(completer, qOverload<const QString&>(&QCompleter::activated), this,
            [this, side, combo](const QString& name) {
                // The popup's rows are those of the filtered list, so the row is looked up again
                // by name: "German" may be first in the popup but at row 19 of a list without
                // favourites. setCurrentIndex() does not emit activated, hence the direct call of
                // languageChosen().
                const int index = listOf(side).indexOf(name);
                combo->setCurrentIndex(index);
                languageChosen(side, index);
            });
}

void TranslationWindow::showWindow()
{
    // The window is reused, so the former result and the right to paste it are withdrawn before it
    // is shown again.
    TranslatedTxt->clear();
    m_hasTranslation = false;
    pasteButton->setEnabled(false);
    show();
    centerOnScreen(this);
    raise();
    activateWindow();
    ClipTxt->setFocus();
}

void TranslationWindow::translateText(const QString& text)
{
    showWindow();
    // Filled after showWindow() and before translate(), which reads the text from this field.
    ClipTxt->setPlainText(text);
    translate();
}

void TranslationWindow::filterLanguages(Side side, const QString& typed)
{
    QStringListModel* model = side == Side::Source ? m_sourceFiltered : m_targetFiltered;
    // The "::" is needed because the member of the same name hides the free function. It filters
    // the side's full list each time, so deleting a letter brings names back.
    model->setStringList(::filterLanguages(listOf(side), typed));
    QCompleter* completer = side == Side::Source ? m_sourceCompleter : m_targetCompleter;
    // The popup opens only for a box on screen; the filtered list is updated either way.
    if (comboOf(side)->isVisible())
        completer->complete();
}

void TranslationWindow::languageChosen(Side side, int row)
{
    // Also catches the -1 that indexOf() gives for a name not in the list.
    if (row < 0 || row >= listOf(side).size())
        return;
    const QString name = listOf(side).at(row);
    favoritesOf(side) = addFavoriteLanguage(favoritesOf(side), name);
    // Saved before translate(), which can stop early, so the choice is remembered even when both
    // sides have the same language.
    m_services.settings.setArray(settingsKey(side),
                                 QVariantList(favoritesOf(side).begin(), favoritesOf(side).end()));
    translate();
}

void TranslationWindow::translate()
{
    const auto chosen = [this](Side side) -> std::optional<QString> {
        // The row decides, not the field's text: while "Ger" is being typed, the language chosen
        // before still counts.
        const int row = comboOf(side)->currentIndex();
        if (row < 0 || row >= listOf(side).size())
            return std::nullopt;
        return translationLanguageCode(listOf(side).at(row));
    };
    const std::optional<QString> source = chosen(Side::Source);
    const std::optional<QString> target = chosen(Side::Target);
    // A side has no code when no row is chosen or when its name, such as a stored favourite, is
    // not in the table. Nothing is sent then, and the shown result stays.
    if (!source || !target)
        return;
    // Codes are compared, not names: "English (UK)" and "English (US)" have the codes "en-GB" and
    // "en" and pass as a pair.
    if (*source == *target) {
        AlertRequest request{QStringLiteral("Error"),
                             QStringLiteral("Source and Target Language should be different"),
                             {QStringLiteral("Ok")},
                             AlertStyle::Warning,
                             {}};
        request.window = this;
        m_services.alert.run(request);
        return;
    }
    requestTranslation(ClipTxt->toPlainText(), *source, *target);
}

void TranslationWindow::requestTranslation(const QString& text, const QString& sourceCode,
                                           const QString& targetCode)
{
    // The client ignores empty values without calling back, so they have to be stopped here;
    // otherwise "Translating…" would stay in the field.
    if (text.isEmpty() || sourceCode.isEmpty() || targetCode.isEmpty())
        return;
    TranslatedTxt->clear();
    TranslatedTxt->setPlaceholderText(QStringLiteral("Translating…"));
    m_hasTranslation = false;
    pasteButton->setEnabled(false);
    m_services.client.requestTranslation(text, sourceCode, targetCode,
                                         [this](const TranslationOutcome& outcome) {
                                             if (outcome.translation)
                                                 showResult(*outcome.translation, true);
                                             else
                                                 showResult(outcome.error, false);
                                         });
}

void TranslationWindow::showResult(const QString& text, bool isTranslation)
{
    // Without this an empty translation would leave "Translating…" showing.
    TranslatedTxt->setPlaceholderText(QString());
    TranslatedTxt->setPlainText(text);
    QPalette palette = TranslatedTxt->palette();
    // Set for both outcomes, because the red of an earlier error would otherwise stay on the next
    // translation.
    palette.setColor(QPalette::Text, isTranslation ? this->palette().color(QPalette::Text)
                                                   : QColor(0xb0, 0x20, 0x20));
    TranslatedTxt->setPalette(palette);
    // An empty translation counts as none, so the button stays off.
    m_hasTranslation = isTranslation && !text.isEmpty();
    pasteButton->setEnabled(m_hasTranslation);
}

void TranslationWindow::translatePressed()
{
    const QString text = TranslatedTxt->toPlainText();
    // An error shown in the result field is never pasted.
    if (text.isEmpty() || !m_hasTranslation || !m_services.pasteText)
        return;
    // Closed before pasting, so that the focus can leave this window; the text was read above.
    close();
    // Holds its own copies of the function and the text, so a paste that runs later doesn't depend
    // on the window's fields.
    const auto paste = [paste = m_services.pasteText, text] { paste(text); };
    if (m_services.desktopApps)
        pasteWhenFocusIsBack(*m_services.desktopApps, this, paste);
    else
        paste();
}
