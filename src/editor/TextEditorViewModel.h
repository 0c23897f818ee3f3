#pragma once

#include "platform/SharedInstance.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QTextCharFormat>
#include <QUuid>

#include <functional>
#include <optional>

class SnippetTextEdit;

// One typeface of a font family, as the system font database lists it.
struct FontStyle {
    QUuid id;
    QString styleName;
    // The name the font is made from; with the font database, the style name.
    QString postScriptName;
};

// One installed font family with its typefaces.
struct FontFamily {
    QUuid id;
    QString postScriptName; // the family name
    QList<FontStyle> fontStyles;
    bool supportsBold = false;
    bool supportsItalic = false;
};

enum class FontTrait { bold, italic };

// The formatting of the editor's selection, for the formatting bar: it is
// read from the shared editor text view one event-loop turn after each
// selection change, and changed through the operations below, which work on
// the selection or, with only a caret, on the typing attributes. Every change
// of a selection restyles the chips in it and is saved like an edit.
class TextEditorViewModel : public QObject
{
    Q_OBJECT

public:
    static TextEditorViewModel &shared() { return SharedInstance<TextEditorViewModel>::get(); }
    static void resetForTesting() { SharedInstance<TextEditorViewModel>::reset(); }

    bool didJustChangeAttributes() const { return m_didJustChangeAttributes; }
    bool isBold() const { return m_isBold; }
    bool isItalic() const { return m_isItalic; }
    bool isUnderline() const { return m_isUnderline; }
    bool isStrikethrough() const { return m_isStrikethrough; }
    bool hasLink() const { return m_hasLink; }
    double fontSize() const { return m_fontSize; }
    void setFontSizeValue(double size);
    const QList<FontFamily> &fontFamilies() const { return m_fontFamilies; }
    std::optional<FontFamily> selectedFontFamily() const { return m_selectedFontFamily; }
    std::optional<FontStyle> selectedFontStyle() const { return m_selectedFontStyle; }
    Qt::Alignment textAlignment() const { return m_textAlignment; }
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);

    // Reads the formatting state from the editor's selection (deferred one turn).
    void updateTextAttributes();
    void selectFontFamily(const FontFamily &family);
    void selectFontStyle(const FontStyle &style);
    void toggleFontTrait(FontTrait trait);
    void toggleUnderline();
    void toggleStrikethrough();
    void setFontSize(double size);
    void setTextAlignment(Qt::Alignment alignment);
    // Colours the selection, or the typing attributes.
    void applyTextColor(const QColor &color);
    // Makes the selection a link to `url`; an empty URL removes the link.
    void setLink(const QString &url);
    // The link at the selection, if any.
    QString currentLink() const;
    // Turns the selected paragraphs into a list of `style`, or back into paragraphs with none.
    void setListStyle(std::optional<QTextListFormat::Style> style);
    void finishAttributeChange();

    // The attributes the toggles decide from: the first selected character's, or the typing attributes.
    QTextCharFormat currentAttributes() const;
    // Writes the observable state from `attributes` at once.
    void refreshState(const QTextCharFormat &attributes);

Q_SIGNALS:
    void stateChanged();

private:
    friend class SharedInstance<TextEditorViewModel>;
    TextEditorViewModel();

    void loadFontFamilies();
    static QList<FontFamily> availableFontFamilies();
    // The upright typeface of normal weight ("Regular", "Book"), or the nearest to it.
    static std::optional<FontStyle> regularStyleOf(const FontFamily &family);
    // The typeface nearest to a weight and slant, upright faces apart from slanted ones.
    static std::optional<FontStyle> styleNearest(const FontFamily &family, int weight, bool italic);
    // The installed family names, each once.
    static QStringList familyNames();
    static QString withoutFoundry(QString family);
    static QList<FontStyle> fontStylesOfFamily(const QString &name);
    // Sets the selected family in the face `faceFor` picks for each run's
    // font, on the selection or the typing attributes.
    void applyFace(const std::function<std::optional<FontStyle>(const QFont &)> &faceFor);
    SnippetTextEdit *textView() const;
    // Merges `change` into the selection (a change of the text) or, with only a caret, the typing attributes.
    void applyToSelectionOrTyping(const QTextCharFormat &change);
    void connectTextView();

    bool m_didJustChangeAttributes = false;
    bool m_isBold = false;
    bool m_isItalic = false;
    bool m_isUnderline = false;
    bool m_isStrikethrough = false;
    bool m_hasLink = false;
    double m_fontSize = 12;
    QList<FontFamily> m_fontFamilies;
    std::optional<FontFamily> m_selectedFontFamily;
    std::optional<FontStyle> m_selectedFontStyle;
    Qt::Alignment m_textAlignment = Qt::AlignLeft;
    QColor m_textColor = Qt::black;
    std::optional<std::pair<int, int>> m_lastSelection;
};
