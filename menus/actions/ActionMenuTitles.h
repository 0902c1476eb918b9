/*
 * Holds the wording of the per-clip action menu as compile-time Latin-1 constants, and declares
 * functions for the titles with a character Latin-1 lacks. The constants keep a single ampersand,
 * as the user should see it. menuText() doubles it on the way into a menu item and
 * titleOfMenuText() undoes that, so a title read back from an item equals its constant again.
 */
#pragma once

// The titles of the per-clip action menu's items and submenus (those other
// menus share are in foundation's MenuTitle).

#include <QLatin1StringView>
#include <QString>

namespace ActionTitle {
inline constexpr QLatin1StringView Pin{"Pin To Front"};
// Ends in three full stops, which Latin-1 can hold. The titles of email() and saveToFile() end in
// the one character U+2026, so the two endings never compare equal.
inline constexpr QLatin1StringView Svg{"SVG Viewer..."};
inline constexpr QLatin1StringView ShareTo{"Share To"};
inline constexpr QLatin1StringView ResizeImage{"Resize Image..."};
inline constexpr QLatin1StringView URL{"URL"};
inline constexpr QLatin1StringView ShortenURL{"Shorten URL/Link"};
inline constexpr QLatin1StringView URLToQRCode{"URL to QR Code"};
inline constexpr QLatin1StringView Translate{"Translate..."};
inline constexpr QLatin1StringView Case{"Case"};
// This title and those down to TitleCase are written in the case they name, so their capitals are
// a sample for the user and not a matter of style.
inline constexpr QLatin1StringView Uppercase{"UPPERCASE"};
inline constexpr QLatin1StringView Lowercase{"lowercase"};
inline constexpr QLatin1StringView WordCase{"Word Case"};
inline constexpr QLatin1StringView SentenceCase{"Sentence case"};
inline constexpr QLatin1StringView TitleCase{"Title Case"};
// The irregular capitals belong to the title, as in the samples above.
inline constexpr QLatin1StringView NutCase{"NUt cAsE"};
inline constexpr QLatin1StringView Clean{"Clean"};
// Needs menuText() before it goes into a menu, which makes it "Clean && Unwrap"; a lone ampersand
// would be taken as the shortcut mark. The same holds for RemoveWhiteSpaces, DateAndTime and
// WordCount.
inline constexpr QLatin1StringView CleanAndUnwrap{"Clean & Unwrap"};
inline constexpr QLatin1StringView RemoveDuplicateLines{"Remove Duplicate Lines"};
inline constexpr QLatin1StringView RemoveEmptyLines{"Remove Empty Lines"};
inline constexpr QLatin1StringView RemoveLineNumbers{"Remove Line Numbers"};
inline constexpr QLatin1StringView RemoveQuotePrefixes{"Remove Quote Prefixes"};
inline constexpr QLatin1StringView RemoveWhiteSpaces{"Remove Spaces & Tabs"};
inline constexpr QLatin1StringView RemoveLinesContaining{"Remove Lines Containing"};
inline constexpr QLatin1StringView RemoveNumbers{"Remove Numbers"};
inline constexpr QLatin1StringView RemoveNonNumeric{"Remove Non-Numeric"};
inline constexpr QLatin1StringView RemoveMultipleSpaces{"Remove 2 Or More Spaces"};
inline constexpr QLatin1StringView Convert{"Convert"};
inline constexpr QLatin1StringView Emojify{"Emojify"};
// Has a small "w" where WordsToNumbers has a capital "N"; an exact comparison depends on it.
inline constexpr QLatin1StringView NumbersToWords{"Numbers to words"};
inline constexpr QLatin1StringView WordsToNumbers{"Words to Numbers"};
inline constexpr QLatin1StringView UpsideDown{"Upside down text"};
inline constexpr QLatin1StringView Reversed{"Reversed"};
inline constexpr QLatin1StringView Summarize{"Summarize"};
inline constexpr QLatin1StringView Extract{"Extract"};
inline constexpr QLatin1StringView EmailAddresses{"Email Addresses"};
inline constexpr QLatin1StringView Dates{"Dates"};
inline constexpr QLatin1StringView PhoneNumbers{"Phone Numbers"};
inline constexpr QLatin1StringView URLs{"URLs/Links"};
inline constexpr QLatin1StringView Insert{"Insert"};
inline constexpr QLatin1StringView Date{"Date"};
inline constexpr QLatin1StringView Time{"Time"};
inline constexpr QLatin1StringView DateAndTime{"Date & Time"};
inline constexpr QLatin1StringView HashTag{"#Hashtag #Words"};
inline constexpr QLatin1StringView StartLineEndLine{"Start line/End line"};
inline constexpr QLatin1StringView Sort{"Sort"};
inline constexpr QLatin1StringView SortAscending{"Sort Lines Ascending"};
inline constexpr QLatin1StringView SortDescending{"Sort Lines Descending"};
inline constexpr QLatin1StringView Count{"Count"};
inline constexpr QLatin1StringView WordCount{"Word Count & Frequency"};
inline constexpr QLatin1StringView Quotes{"Quotes"};
inline constexpr QLatin1StringView SingleToDouble{"Single > Double"};
inline constexpr QLatin1StringView DoubleToSingle{"Double > Single"};
inline constexpr QLatin1StringView Symbols{"Symbols..."};
inline constexpr QLatin1StringView AI{"Tessarine AI..."};
inline constexpr QLatin1StringView OpenWith{"Open With"};
// "Share To" on this desktop.
inline constexpr QLatin1StringView Pastebin{"Pastebin URL Clip 0"};
// U+2022, then "Tessarine File->CloudLink".
QString cloudLink();
// "Email" and "Save to File" followed by U+2026.
QString email();
// Returns a QString because U+2026 has no Latin-1 code and so cannot stand in a QLatin1StringView
// constant.
QString saveToFile();
} // namespace ActionTitle

// A menu shows "&" as the mark of a keyboard shortcut; a title that holds
// one is written with it doubled.
QString menuText(const QString& title);
// The title a menu item shows, its doubled "&" made single again.
QString titleOfMenuText(const QString& text);
