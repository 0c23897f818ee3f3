/*
 * Turns RTF bytes into a QTextDocument. RtfTokenizer yields tokens, and DocumentBuilder keeps a
 * stack of Group states (destination, character and paragraph state): each opening brace copies
 * the top group and each closing brace pops it. Text bytes are gathered per code page, decoded,
 * collected into runs of one CharState and inserted through a single QTextCursor; a block's format
 * is set when its paragraph ends and once more when the document closes. Font, colour, list and
 * override tables, field instructions, pictures and RTFD attachment names build up in member state
 * while their groups are open and are finished when those groups close. With limits given, a
 * LimitCounter ends the read at the first bound passed, and run then empties the document.
 */
#include "richtext/RtfReader.h"

#include "richtext/CodePage.h"
#include "richtext/ReadLimits.h"
#include "richtext/RtfTokenizer.h"

#include <QCoreApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// Limits that keep hostile input from costing more than its size.
constexpr int maxGroupDepth = 256;
// Tab stops kept per paragraph. Further \tx and \tb words are dropped, but they still reset the
// pending tab type.
constexpr int maxTabStops = 64;
// The number of levels stored per list definition, and the range 0 to 8 that \ilvl and \pnlvl are
// clamped into.
constexpr int maxListLevels = 9;
// At 1440 twips per inch, 31680 twips are 22 inches. The bound of 126720 twips becomes 6336 points
// through points().
constexpr int maxTwips = 31680 * 4; // four times a 22-inch page

// Says where the current group's text and control words go. A group inherits its parent's
// destination, and a destination control word replaces it. Every token handler tests Skip first,
// so nothing under a skipped group is read, including its nested groups. The one exception is
// \bin, whose bytes are still consumed.
enum class Destination {
    Text, // the document's text
    Skip, // ignored with everything inside
    FontTable,
    ColorTable,
    Picture, // \pict: hex or \bin bytes of a picture
    // appendText drops text in a Shape group. A \pict inside it is still finished, because
    // finishPicture accepts a Shape parent, and \result turns the group back into Text.
    Shape, // containers of pictures whose own text is not shown
    // Collects the instruction of the field that Group::field indexes, up to 4096 characters.
    // hyperlinkTarget parses it when \fldrslt begins.
    FieldInstruction,
    AttachmentName, // \NeXTGraphic of an RTFD: the file's name
    ListTable,
    List,
    ListLevel,
    LevelText,
    LevelMarker,
    ListOverrideTable,
    ListOverride,
    OldList, // \pn
};

enum class Word {
    Unknown,
    // document
    Rtf,
    Ansi,
    Mac,
    Pc,
    Pca,
    AnsiCodePage,
    DefaultFont,
    // destinations
    FontTable,
    ColorTable,
    Picture,
    ShapePicture,
    NonShapePicture,
    Shape,
    ShapeInstruction,
    ShapeProperty,
    ShapePropertyName,
    ShapePropertyValue,
    ShapeResult,
    Object,
    Result,
    Field,
    FieldInstruction,
    FieldResult,
    NeXTGraphic,
    ListTable,
    List,
    ListLevel,
    LevelText,
    LevelMarker,
    ListOverrideTable,
    ListOverride,
    OldList,
    // Destinations whose contents never reach the document. enterDestination's default case turns
    // them into Skip.
    SkippedDestination,
    // special characters
    Par,
    Line,
    Tab,
    Cell,
    Row,
    EmDash,
    EnDash,
    LeftQuote,
    RightQuote,
    LeftDoubleQuote,
    RightDoubleQuote,
    Bullet,
    EmSpace,
    EnSpace,
    QuarterEmSpace,
    Unicode,
    UnicodeSkip,
    Binary,
    // character formatting
    Plain,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    UnderlineStyle,
    Strike,
    StrikeDouble,
    StrikeStyle,
    Font,
    FontSize,
    Foreground,
    Background,
    Highlight,
    Super,
    Sub,
    NoSuperSub,
    Up,
    Down,
    Hidden,
    // paragraph formatting
    Pard,
    AlignLeft,
    AlignCenter,
    AlignRight,
    AlignJustify,
    LeftIndent,
    RightIndent,
    FirstIndent,
    SpaceBefore,
    SpaceAfter,
    LineSpacing,
    LineMultiple,
    TabPosition,
    TabRight,
    TabCenter,
    TabDecimal,
    TabBar,
    ListOverrideNumber,
    ListLevelNumber,
    // tables inside destinations
    Charset,
    Red,
    Green,
    Blue,
    ListId,
    LevelNumberFormat,
    OldListBullet,
    OldListBody,
    OldListLevel,
    OldListContinue,
    OldListDecimal,
    OldListUpperLetter,
    OldListLowerLetter,
    OldListUpperRoman,
    OldListLowerRoman,
    PictPng,
    PictJpeg,
    PictOther,
    PictGoalWidth,
    PictGoalHeight,
    PictScaleX,
    PictScaleY,
    Width,
    Height,
};

// Built once, on first use, as a function-local static. Its keys view string literals, which live
// for the whole program, so the string_view keys stay valid. Several names share one Word: every
// underline variant maps to Underline, and \sect and \page map to Par.
const std::unordered_map<std::string_view, Word> &wordTable()
{
    static const std::unordered_map<std::string_view, Word> table{
        {"rtf", Word::Rtf},
        {"ansi", Word::Ansi},
        {"mac", Word::Mac},
        {"pc", Word::Pc},
        {"pca", Word::Pca},
        {"ansicpg", Word::AnsiCodePage},
        {"deff", Word::DefaultFont},
        {"fonttbl", Word::FontTable},
        {"colortbl", Word::ColorTable},
        {"pict", Word::Picture},
        {"shppict", Word::ShapePicture},
        {"nonshppict", Word::NonShapePicture},
        {"shp", Word::Shape},
        {"shpinst", Word::ShapeInstruction},
        {"sp", Word::ShapeProperty},
        {"sn", Word::ShapePropertyName},
        {"sv", Word::ShapePropertyValue},
        {"shprslt", Word::ShapeResult},
        {"object", Word::Object},
        {"result", Word::Result},
        {"field", Word::Field},
        {"fldinst", Word::FieldInstruction},
        {"fldrslt", Word::FieldResult},
        {"NeXTGraphic", Word::NeXTGraphic},
        {"listtable", Word::ListTable},
        {"list", Word::List},
        {"listlevel", Word::ListLevel},
        {"leveltext", Word::LevelText},
        {"levelmarker", Word::LevelMarker},
        {"listoverridetable", Word::ListOverrideTable},
        {"listoverride", Word::ListOverride},
        {"pn", Word::OldList},
        // destinations whose text is not part of the document
        {"stylesheet", Word::SkippedDestination},
        {"info", Word::SkippedDestination},
        {"header", Word::SkippedDestination},
        {"headerl", Word::SkippedDestination},
        {"headerr", Word::SkippedDestination},
        {"headerf", Word::SkippedDestination},
        {"footer", Word::SkippedDestination},
        {"footerl", Word::SkippedDestination},
        {"footerr", Word::SkippedDestination},
        {"footerf", Word::SkippedDestination},
        {"footnote", Word::SkippedDestination},
        {"annotation", Word::SkippedDestination},
        {"listtext", Word::SkippedDestination},
        {"pntext", Word::SkippedDestination},
        {"pntxta", Word::SkippedDestination},
        {"pntxtb", Word::SkippedDestination},
        {"listname", Word::SkippedDestination},
        {"levelnumbers", Word::SkippedDestination},
        {"themedata", Word::SkippedDestination},
        {"colorschememapping", Word::SkippedDestination},
        {"datastore", Word::SkippedDestination},
        {"latentstyles", Word::SkippedDestination},
        {"xmlnstbl", Word::SkippedDestination},
        {"rsidtbl", Word::SkippedDestination},
        {"revtbl", Word::SkippedDestination},
        {"filetbl", Word::SkippedDestination},
        {"objdata", Word::SkippedDestination},
        {"objclass", Word::SkippedDestination},
        {"xe", Word::SkippedDestination},
        {"tc", Word::SkippedDestination},
        {"txe", Word::SkippedDestination},
        {"ftnsep", Word::SkippedDestination},
        {"ftnsepc", Word::SkippedDestination},
        {"ftncn", Word::SkippedDestination},
        {"aftnsep", Word::SkippedDestination},
        {"aftnsepc", Word::SkippedDestination},
        {"aftncn", Word::SkippedDestination},
        {"template", Word::SkippedDestination},
        {"do", Word::SkippedDestination},
        {"pgdsctbl", Word::SkippedDestination},
        // characters
        {"par", Word::Par},
        {"sect", Word::Par},
        {"page", Word::Par},
        {"line", Word::Line},
        {"tab", Word::Tab},
        {"cell", Word::Cell},
        {"nestcell", Word::Cell},
        {"row", Word::Row},
        {"nestrow", Word::Row},
        {"emdash", Word::EmDash},
        {"endash", Word::EnDash},
        {"lquote", Word::LeftQuote},
        {"rquote", Word::RightQuote},
        {"ldblquote", Word::LeftDoubleQuote},
        {"rdblquote", Word::RightDoubleQuote},
        {"bullet", Word::Bullet},
        {"emspace", Word::EmSpace},
        {"enspace", Word::EnSpace},
        {"qmspace", Word::QuarterEmSpace},
        {"u", Word::Unicode},
        {"uc", Word::UnicodeSkip},
        {"bin", Word::Binary},
        // character formatting
        {"plain", Word::Plain},
        {"b", Word::Bold},
        {"i", Word::Italic},
        {"ul", Word::Underline},
        {"uld", Word::Underline},
        {"uldash", Word::Underline},
        {"uldashd", Word::Underline},
        {"uldashdd", Word::Underline},
        {"uldb", Word::Underline},
        {"ulhwave", Word::Underline},
        {"ulldash", Word::Underline},
        {"ulth", Word::Underline},
        {"ulthd", Word::Underline},
        {"ulthdash", Word::Underline},
        {"ulthdashd", Word::Underline},
        {"ulthdashdd", Word::Underline},
        {"ulthldash", Word::Underline},
        {"ululdbwave", Word::Underline},
        {"ulw", Word::Underline},
        {"ulwave", Word::Underline},
        {"ulnone", Word::UnderlineNone},
        {"ulstyle", Word::UnderlineStyle},
        {"strike", Word::Strike},
        {"striked", Word::StrikeDouble},
        {"strikestyle", Word::StrikeStyle},
        {"f", Word::Font},
        {"fs", Word::FontSize},
        {"cf", Word::Foreground},
        {"cb", Word::Background},
        {"chcbpat", Word::Background},
        {"highlight", Word::Highlight},
        {"super", Word::Super},
        {"sub", Word::Sub},
        {"nosupersub", Word::NoSuperSub},
        {"up", Word::Up},
        {"dn", Word::Down},
        {"v", Word::Hidden},
        // paragraph formatting
        {"pard", Word::Pard},
        {"ql", Word::AlignLeft},
        {"qc", Word::AlignCenter},
        {"qr", Word::AlignRight},
        {"qj", Word::AlignJustify},
        {"qd", Word::AlignJustify},
        {"li", Word::LeftIndent},
        {"lin", Word::LeftIndent},
        {"ri", Word::RightIndent},
        {"rin", Word::RightIndent},
        {"fi", Word::FirstIndent},
        {"sb", Word::SpaceBefore},
        {"sa", Word::SpaceAfter},
        {"sl", Word::LineSpacing},
        {"slmult", Word::LineMultiple},
        {"tx", Word::TabPosition},
        {"tb", Word::TabBar},
        {"tqr", Word::TabRight},
        {"tqc", Word::TabCenter},
        {"tqdec", Word::TabDecimal},
        {"ls", Word::ListOverrideNumber},
        {"ilvl", Word::ListLevelNumber},
        // inside tables
        {"fcharset", Word::Charset},
        {"red", Word::Red},
        {"green", Word::Green},
        {"blue", Word::Blue},
        {"listid", Word::ListId},
        {"levelnfc", Word::LevelNumberFormat},
        {"pnlvlblt", Word::OldListBullet},
        {"pnlvlbody", Word::OldListBody},
        {"pnlvl", Word::OldListLevel},
        {"pnlvlcont", Word::OldListContinue},
        {"pndec", Word::OldListDecimal},
        {"pnucltr", Word::OldListUpperLetter},
        {"pnlcltr", Word::OldListLowerLetter},
        {"pnucrm", Word::OldListUpperRoman},
        {"pnlcrm", Word::OldListLowerRoman},
        {"pngblip", Word::PictPng},
        {"jpegblip", Word::PictJpeg},
        {"emfblip", Word::PictOther},
        {"wmetafile", Word::PictOther},
        {"macpict", Word::PictOther},
        {"pmmetafile", Word::PictOther},
        {"dibitmap", Word::PictOther},
        {"wbitmap", Word::PictOther},
        {"picwgoal", Word::PictGoalWidth},
        {"pichgoal", Word::PictGoalHeight},
        {"picscalex", Word::PictScaleX},
        {"picscaley", Word::PictScaleY},
        {"width", Word::Width},
        {"height", Word::Height},
    };
    return table;
}

// Destinations that an RTF writer marks with \* and that we still read.
bool readsIgnorable(Word word)
{
    // A \* before any other word makes controlWord skip the whole group. The words listed here
    // open destinations that are read anyway, so the mark is ignored for them.
    switch (word) {
    case Word::FieldInstruction:
    case Word::ShapePicture:
    case Word::ShapeInstruction:
    case Word::ListTable:
    case Word::ListOverrideTable:
    case Word::LevelMarker:
    case Word::OldList:
        return true;
    default:
        return false;
    }
}

// The character formatting of a group, copied into each child group. Equality is memberwise:
// appendText uses it to decide whether a new run begins, and charFormat uses it as its cache key,
// so any field added here takes part in both.
struct CharState {
    int font = -1; // -1: the document's default font
    // \fs counts half points, so the default 24 is 12 pt. makeCharFormat clamps the value to
    // 2..3200, which gives 1 to 1600 pt.
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    // Text under \v is dropped by appendText; it is not stored as hidden text.
    bool hidden = false;
    int foreground = -1; // colour-table index; -1: automatic
    // A colour-table index, like foreground. \cb0 and \highlight0 store -1, so index 0 never
    // becomes a background.
    int background = -1;
    QTextCharFormat::VerticalAlignment vertical = QTextCharFormat::AlignNormal;
    // The target of the enclosing HYPERLINK field. It is set when \fldrslt begins and survives
    // \plain.
    QString link;

    bool operator==(const CharState &) const = default;
};

// The paragraph formatting of a group. Lengths stay in twips as read and are converted to points
// only in applyParagraphFormat. Equality lets applyParagraphFormat reuse the previous block format
// for a paragraph that is alike.
struct ParaState {
    Qt::Alignment alignment = Qt::AlignLeft;
    int leftIndent = 0; // twips
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    // From \sl, in twips: a positive value is a minimum and a negative one is exact. With
    // lineMultiple the value is in 240ths of single spacing.
    int lineSpacing = 0;
    bool lineMultiple = false;
    QList<QTextOption::Tab> tabs;
    // The type that \tqr, \tqc or \tqdec set for the next \tx. It returns to LeftTab after every
    // tab stop.
    QTextOption::TabType pendingTabType = QTextOption::LeftTab;
    int listOverride = 0; // \ls
    int listLevel = 0; // \ilvl
    QTextListFormat::Style oldListStyle = QTextListFormat::ListStyleUndefined; // \pn

    bool operator==(const ParaState &) const = default;
};

// One entry per open brace, up to maxGroupDepth. openGroup copies the parent, so formatting and
// destination are inherited and come back when the group closes.
struct Group {
    Destination destination = Destination::Text;
    CharState character;
    ParaState paragraph;
    int unicodeSkip = 1;
    // Index into m_fieldInstructions of the field this group belongs to, or -1 outside fields.
    // Child groups inherit it, which is how \fldinst and \fldrslt find their field.
    int field = -1;
};

struct FontEntry {
    QString name;
    // Set from \fcharset through CodePage::forCharset. A value of 0 makes codePage() fall back to
    // the document's code page.
    int codePage = 0;
};

// One \list of the list table: its \listid and a style per level, filled in as each \listlevel
// closes. styles{} value-initializes each level to zero, which is ListStyleUndefined, and listFor
// turns that into a disc.
struct ListDefinition {
    int id = 0;
    std::array<QTextListFormat::Style, maxListLevels> styles{};
};

// The \listlevel being read: its \levelnfc, level text and marker. appendText caps the text and
// the marker at 64 characters each.
struct LevelInProgress {
    // The default used when no \levelnfc comes. It is none of 0 to 4, so styleForNumberFormat
    // gives ListDisc and the level text then chooses the bullet shape.
    int numberFormat = 23;
    QString text;
    QString marker;
};

// One per open \pict group. enterDestination pushes it and finishGroup pops it when that group
// closes.
struct PictureInProgress {
    // Set by \pngblip or \jpegblip and cleared by other picture kinds. finishPicture drops a
    // picture whose type is empty, and otherwise uses the type detected from the bytes.
    QString fileType;
    QByteArray data;
    // The first hex digit of a byte whose second digit has not arrived yet, or -1. It carries
    // across text tokens, so a byte split over two tokens still decodes.
    int pendingNibble = -1;
    // \picwgoal and \pichgoal, in twips and clamped.
    int goalWidth = 0;
    int goalHeight = 0;
    // \picscalex and \picscaley, in percent. finishPicture clamps them to 1..10000.
    int scaleX = 100;
    int scaleY = 100;
};

struct AttachmentReference {
    QString name;
    bool nameDone = false;
    int width = 0;
    int height = 0;
};

int clampTwips(int value)
{
    return std::clamp(value, -maxTwips, maxTwips);
}

// RTF lengths are twips: 240 twips become 12 points.
qreal points(int twips)
{
    return twips / 20.0;
}

// \levelnfc codes 0 to 4 name numbered styles. Every other code gives ListDisc, which finishGroup
// treats as the cue to read the bullet shape from the level text.
QTextListFormat::Style styleForNumberFormat(int numberFormat)
{
    switch (numberFormat) {
    case 0:
        return QTextListFormat::ListDecimal;
    case 1:
        return QTextListFormat::ListUpperRoman;
    case 2:
        return QTextListFormat::ListLowerRoman;
    case 3:
        return QTextListFormat::ListUpperAlpha;
    case 4:
        return QTextListFormat::ListLowerAlpha;
    default:
        return QTextListFormat::ListDisc;
    }
}

// Reads a \levelmarker. It returns ListStyleUndefined only for an empty name, so that finishGroup
// falls back to \levelnfc; any unknown name gives ListDisc.
QTextListFormat::Style styleForMarker(const QString &marker)
{
    // "{decimal}." names the style in braces, followed by the text around the number.
    const qsizetype open = marker.indexOf(u'{');
    // With no '{', open is -1 and the search starts at 0. Searching from open + 1 stops a '}' that
    // comes before the '{' from closing the name.
    const qsizetype close = marker.indexOf(u'}', open + 1);
    // For example, "{upper-alpha}." gives "upper-alpha". Without a brace pair the whole trimmed,
    // lower-cased marker is the name, so a bare "square" also matches.
    const QString name
        = (open >= 0 && close > open ? marker.mid(open + 1, close - open - 1) : marker).trimmed().toLower();
    if (name == u"circle" || name == u"hollow-disc")
        return QTextListFormat::ListCircle;
    if (name == u"square" || name == u"box")
        return QTextListFormat::ListSquare;
    if (name == u"decimal")
        return QTextListFormat::ListDecimal;
    if (name == u"lower-alpha" || name == u"lower-latin")
        return QTextListFormat::ListLowerAlpha;
    if (name == u"upper-alpha" || name == u"upper-latin")
        return QTextListFormat::ListUpperAlpha;
    if (name == u"lower-roman")
        return QTextListFormat::ListLowerRoman;
    if (name == u"upper-roman")
        return QTextListFormat::ListUpperRoman;
    if (name.isEmpty())
        return QTextListFormat::ListStyleUndefined;
    return QTextListFormat::ListDisc;
}

// The first character of the level text that belongs to either set decides the shape; the letter
// 'o' counts as a circle. Text with neither set, or empty text, gives ListDisc.
QTextListFormat::Style bulletStyleForText(const QString &levelText)
{
    for (const QChar c : levelText) {
        switch (c.unicode()) {
        case 0x25E6:
        case u'o':
        case 0x25CB:
            return QTextListFormat::ListCircle;
        case 0x25AA:
        case 0x25A0:
        case 0x00A7:
        case 0x25A1:
            return QTextListFormat::ListSquare;
        default:
            break;
        }
    }
    return QTextListFormat::ListDisc;
}

// The target of a HYPERLINK field instruction: the URL, or "#anchor" for \l.
QString hyperlinkTarget(const QString &instruction)
{
    // Surrounding spaces are removed before the keyword test, and the test ignores case.
    QStringView rest = QStringView(instruction).trimmed();
    if (!rest.startsWith(u"HYPERLINK", Qt::CaseInsensitive))
        return {};
    // 9 is the length of "HYPERLINK".
    rest = rest.mid(9);
    QString url;
    QString anchor;
    bool nextIsAnchor = false;
    while (!rest.isEmpty()) {
        rest = rest.trimmed();
        if (rest.isEmpty())
            break;
        // A token is either quoted, running to the next quote or to the end when the quote is
        // never closed, or it runs up to the next white space.
        QString token;
        if (rest.front() == u'"') {
            const qsizetype close = rest.indexOf(u'"', 1);
            token = rest.mid(1, close < 0 ? -1 : close - 1).toString();
            rest = close < 0 ? QStringView() : rest.mid(close + 1);
        } else {
            qsizetype space = 0;
            while (space < rest.size() && !rest[space].isSpace())
                ++space;
            token = rest.left(space).toString();
            rest = rest.mid(space);
        }
        // A switch token is not a value. Only \l makes the next token an anchor; any other switch
        // cancels a pending anchor.
        if (token.startsWith(u'\\')) {
            nextIsAnchor = token == u"\\l";
            continue;
        }
        // The first plain token is the URL and later ones are ignored. For example, HYPERLINK \l
        // "top" gives "#top", and HYPERLINK "page" \l "s2" gives "page#s2".
        if (nextIsAnchor)
            anchor = token;
        else if (url.isEmpty())
            url = token;
        nextIsAnchor = false;
    }
    if (!anchor.isEmpty())
        return url + u'#' + anchor;
    return url;
}

// Builds the document from the tokens of the RTF (RtfTokenizer): groups and
// their destinations, formatting state, fonts, colours, lists, fields,
// pictures and attachments.
class DocumentBuilder
{
public:
    // Holds references to the files map and the document, so both must outlive the builder; the
    // cursor works on the document. Without limits, m_limits stays empty and nothing is counted.
    DocumentBuilder(const QByteArray &rtf, const QHash<QString, TextAttachment> &files, QTextDocument &document,
                    const ReadLimits *limits)
        : m_tokens(rtf)
        , m_files(files)
        , m_document(document)
        , m_cursor(&document)
    {
        if (limits)
            m_limits.emplace(*limits);
    }

    RichTextReadResult run();

private:
    // tokens
    void controlWord(std::string_view name, bool hasParameter, int parameter);
    void controlSymbol(char symbol);
    void textBytes(const char *bytes, qsizetype length);
    void binaryBytes(qsizetype length);
    void hexByte(int value);

    // groups
    void openGroup();
    void closeGroup();
    // The innermost group. m_groups is never empty while run works, because run pushes the root
    // group first and closeGroup never pops it.
    Group &group() { return m_groups.back(); }
    bool skipping() const { return m_groups.back().destination == Destination::Skip; }
    void enterDestination(Word word);

    // text
    void flushBytes();
    void appendText(QStringView text);
    void appendCharacter(char16_t c);
    void endParagraph();
    void flushRun();
    int codePage() const;
    QTextCharFormat charFormat(const CharState &state);
    QTextCharFormat makeCharFormat(const CharState &state) const;
    void applyParagraphFormat();
    QTextList *listFor(const ParaState &paragraph);
    void insertAttachment(TextAttachment attachment, const CharState &state);
    // Ends the read at the first bound passed.
    void stopAtLimit(bool withinLimits);
    // True once a bound has been passed. From then on, flushes, paragraph breaks and attachments
    // insert nothing.
    bool stoppedAtLimit() const { return m_limits && m_limits->passed(); }

    // tables and pictures, finished when their group closes
    void finishGroup(const Group &closed);
    void finishFont();
    void finishPicture(const PictureInProgress &picture, const Group &parent);

    RtfTokenizer m_tokens;
    // The RTFD's files by name, empty for plain RTF. Names from \NeXTGraphic are looked up here.
    const QHash<QString, TextAttachment> &m_files;
    QTextDocument &m_document;
    QTextCursor m_cursor;
    std::optional<LimitCounter> m_limits;

    std::vector<Group> m_groups;
    // Braces opened beyond maxGroupDepth and not yet closed. Each closing brace uses one of them
    // up before any real group is popped.
    int m_overflowDepth = 0;
    // Set by \rtf directly inside the first group. Control words before it are ignored, and a read
    // that never sees it fails.
    bool m_started = false;
    // Ends the token loop. It is set when the root's child group closes or when a limit is passed.
    bool m_finished = false;
    bool m_ignorableNext = false;
    int m_unicodeSkipPending = 0;

    // Set by \ansi, \mac, \pc, \pca or \ansicpg. It applies when the current font has no code
    // page.
    int m_documentCodePage = CodePage::windowsLatin1;
    // From \deff: the font of text whose group set no \f.
    int m_defaultFont = 0;
    std::unordered_map<int, FontEntry> m_fonts;
    // The \f number of the font-table entry being read, or -1 between entries.
    int m_fontBeingDefined = -1;
    FontEntry m_fontEntry;
    // The colour table in order. An entry without \red, \green or \blue, such as a bare first ';',
    // is nullopt, and text using it keeps its automatic colour.
    std::vector<std::optional<QColor>> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorHasValue = false;

    // Undecoded text bytes in a single code page. They are decoded together, so a multibyte
    // character whose bytes arrive in separate hex escapes decodes whole.
    QByteArray m_bytes;
    int m_bytesCodePage = 0;
    // Decoded text with one CharState that has not been inserted yet. A run is inserted as one
    // piece and counts as one format run for the limits.
    QString m_run;
    CharState m_runState;
    // Formats made before: reusing one keeps Qt from building and hashing it again.
    std::vector<std::pair<CharState, QTextCharFormat>> m_charFormats;
    // The last non-list paragraph state and the block format built from it.
    std::optional<std::pair<ParaState, QTextBlockFormat>> m_lastBlockFormat;
    // Whether the paragraph after the last \par has begun (a \pard or its
    // text): it then has the formatting in effect when the document closes.
    bool m_paragraphBegun = false;
    // Set when closeGroup has already formatted the last paragraph, so run does not format it
    // again with the root group's state.
    bool m_lastParagraphFormatted = false;

    // One slot per \field, in order of appearance, indexed by Group::field.
    std::vector<QString> m_fieldInstructions;
    std::vector<PictureInProgress> m_pictures; // one per open \pict group
    AttachmentReference m_attachmentReference;
    // Set when a \NeXTGraphic group closes. The next document text loses its first character if
    // that character is one of the two placeholder characters.
    bool m_dropPlaceholder = false;

    // Capped at 4096 definitions. A \list beyond the cap adds nothing, and its words then change
    // the last stored definition.
    std::vector<ListDefinition> m_lists;
    // The index of the level being read within the last list, -1 before its first level. Levels
    // past 8 are counted but not stored.
    int m_levelIndex = -1;
    LevelInProgress m_level;
    std::map<int, int> m_overrideToList; // \ls -> \listid
    // The \ls and \listid of the \listoverride being read, stored when its group closes.
    int m_overrideNumber = 0;
    int m_overrideListId = 0;
    // QTextLists created so far, keyed by (\ls, level), or by (negated style, level) for \pn
    // lists. Paragraphs with the same key join one list, so numbering continues across them.
    std::map<std::pair<int, int>, QTextList *> m_documentLists;
    ParaState m_oldList; // \pn under construction
};

// Clears the document and hands each token to its handler until the tokens run out or m_finished
// is set. Undo recording is off and one edit block wraps all inserts. After the loop, pending
// bytes and the last run are written, and the last paragraph is formatted unless closeGroup
// already did it. A passed limit or a missing \rtf empties the document and fails; otherwise the
// read succeeds, with a message when the input was cut short or the root group never closed.
RichTextReadResult DocumentBuilder::run()
{
    m_document.clear();
    m_document.setUndoRedoEnabled(false);
    m_groups.reserve(32);
    // The root group holds the state outside every brace; the document's own group is its first
    // child.
    m_groups.emplace_back();
    m_cursor.beginEditBlock();

    while (!m_finished) {
        const std::optional<RtfToken> token = m_tokens.next();
        if (!token)
            break;
        switch (token->kind) {
        case RtfToken::Kind::GroupStart:
            // Pending bytes belong to the outer group's code page and character state, so they are
            // decoded before the group changes.
            flushBytes();
            openGroup();
            break;
        case RtfToken::Kind::GroupEnd:
            flushBytes();
            closeGroup();
            break;
        case RtfToken::Kind::ControlWord:
            controlWord(token->name, token->hasParameter, token->parameter);
            break;
        case RtfToken::Kind::ControlSymbol:
            controlSymbol(token->symbol);
            break;
        case RtfToken::Kind::HexByte:
            hexByte(token->byte);
            break;
        case RtfToken::Kind::Tab:
            flushBytes();
            appendCharacter(u'\t');
            break;
        case RtfToken::Kind::Text:
            textBytes(token->text.data(), token->text.size());
            break;
        }
    }
    flushBytes();
    flushRun();
    if (!m_lastParagraphFormatted)
        applyParagraphFormat();
    m_cursor.endEditBlock();
    m_document.setUndoRedoEnabled(true);

    RichTextReadResult result;
    // Limits are tested before \rtf. Text bytes are gathered even before \rtf, so data that turns
    // out not to be RTF but passes a bound reports the bound.
    if (m_limits && m_limits->passed()) {
        m_document.clear();
        result.message = m_limits->message();
        result.beyondLimits = true;
        return result;
    }
    if (!m_started) {
        m_document.clear();
        result.message = QCoreApplication::translate("RichText", "The data is not in the RTF format.");
        return result;
    }
    result.ok = true;
    // The read still succeeds when the tokenizer ran out early or the root's child group never
    // closed; the text read so far is kept.
    if (m_tokens.truncated() || !m_finished)
        result.message = QCoreApplication::translate(
            "RichText", "The rich text ends early or is damaged; the text that could be read was kept.");
    return result;
}

// \* is recorded even inside a skipped group. The next control word reads and clears it, and a
// closing brace also clears it.
void DocumentBuilder::controlSymbol(char symbol)
{
    if (symbol == '*') {
        m_ignorableNext = true;
        return;
    }
    if (skipping())
        return;
    if (m_unicodeSkipPending > 0) {
        --m_unicodeSkipPending;
        return;
    }
    switch (symbol) {
    case '\\':
    case '{':
    case '}':
        // Escaped backslashes and braces go through textBytes as literal bytes, so they join the
        // byte buffer in the current code page.
        textBytes(&symbol, 1);
        break;
    case '~':
        flushBytes();
        appendCharacter(0x00A0);
        break;
    case '_':
        flushBytes();
        appendCharacter(0x2011);
        break;
    // A backslash before a line break acts as \par.
    case '\n':
    case '\r':
        flushBytes();
        endParagraph();
        break;
    case '\t':
        flushBytes();
        appendCharacter(u'\t');
        break;
    default: // \- optional hyphen, \: index entries, \| formulas
        break;
    }
}

// Handles \'hh. In a picture the byte becomes picture data. Elsewhere it joins the byte buffer,
// which is flushed first if the code page has changed, so each buffer decodes in one code page.
void DocumentBuilder::hexByte(int value)
{
    if (skipping())
        return;
    if (m_unicodeSkipPending > 0) {
        --m_unicodeSkipPending;
        return;
    }
    const Destination destination = group().destination;
    if (destination == Destination::Picture) {
        m_pictures.back().data.append(static_cast<char>(value));
        return;
    }
    const int page = codePage();
    if (!m_bytes.isEmpty() && page != m_bytesCodePage)
        flushBytes();
    m_bytesCodePage = page;
    m_bytes.append(static_cast<char>(value));
}

void DocumentBuilder::textBytes(const char *bytes, qsizetype length)
{
    if (skipping() || length <= 0)
        return;
    if (m_unicodeSkipPending > 0) {
        const qsizetype skipped = std::min<qsizetype>(m_unicodeSkipPending, length);
        m_unicodeSkipPending -= static_cast<int>(skipped);
        bytes += skipped;
        length -= skipped;
        if (length == 0)
            return;
    }
    // Picture data written as hex text. Non-hex characters such as line breaks are passed over,
    // and digits pair up into bytes across tokens through pendingNibble.
    if (group().destination == Destination::Picture) {
        PictureInProgress &picture = m_pictures.back();
        for (qsizetype i = 0; i < length; ++i) {
            const int nibble = RtfTokenizer::hexDigit(bytes[i]);
            if (nibble < 0)
                continue;
            if (picture.pendingNibble < 0) {
                picture.pendingNibble = nibble;
            } else {
                picture.data.append(static_cast<char>(picture.pendingNibble * 16 + nibble));
                picture.pendingNibble = -1;
            }
        }
        return;
    }
    const int page = codePage();
    if (!m_bytes.isEmpty() && page != m_bytesCodePage)
        flushBytes();
    m_bytesCodePage = page;
    m_bytes.append(bytes, length);
}

// The \bin bytes are taken from the tokenizer even in a skipped group, because otherwise they
// would be read as RTF. They are kept only in a picture.
void DocumentBuilder::binaryBytes(qsizetype length)
{
    const QByteArrayView bytes = m_tokens.binary(length);
    if (!skipping() && group().destination == Destination::Picture)
        m_pictures.back().data.append(bytes);
}

void DocumentBuilder::flushBytes()
{
    if (m_bytes.isEmpty())
        return;
    const QString text = CodePage::decode(m_bytesCodePage, m_bytes);
    m_bytes.clear();
    appendText(text);
}

// Inside the font table, the \fcharset of the entry being read applies to the font's name.
// Elsewhere the current font's code page applies (the \deff font when the group set no \f), and
// then the document's.
int DocumentBuilder::codePage() const
{
    const Group &current = m_groups.back();
    if (current.destination == Destination::FontTable && m_fontEntry.codePage != 0)
        return m_fontEntry.codePage;
    const int font = current.character.font < 0 ? m_defaultFont : current.character.font;
    if (const auto found = m_fonts.find(font); found != m_fonts.end() && found->second.codePage != 0)
        return found->second.codePage;
    return m_documentCodePage;
}

void DocumentBuilder::appendCharacter(char16_t c)
{
    const QChar character(c);
    appendText(QStringView(&character, 1));
}

// Routes decoded text by the current destination. Document text gathers in m_run, table and name
// destinations collect into their member state, and every other destination drops it.
void DocumentBuilder::appendText(QStringView text)
{
    if (text.isEmpty())
        return;
    Group &current = group();
    switch (current.destination) {
    case Destination::Text:
        if (current.character.hidden)
            return;
        if (m_dropPlaceholder) {
            // The character that stands for an attachment after its \NeXTGraphic group.
            m_dropPlaceholder = false;
            if (text.front() == QChar(0x00AC) || text.front() == QChar(QChar::ObjectReplacementCharacter))
                text = text.mid(1);
            if (text.isEmpty())
                return;
        }
        // A change of character state ends the run. For example, "a{\b b}" inserts "a" plain when
        // "b" arrives, and then "b" as bold.
        if (!m_run.isEmpty() && !(m_runState == current.character))
            flushRun();
        if (m_run.isEmpty())
            m_runState = current.character;
        m_run.append(text);
        m_paragraphBegun = true;
        // Characters are counted when appended, before they are inserted, so a run that passes the
        // bound never reaches the document.
        if (m_limits)
            stopAtLimit(m_limits->addCharacters(text.size()));
        return;
    // Each ';' ends a font entry; every other character, spaces included, belongs to the name,
    // which finishFont trims.
    case Destination::FontTable:
        for (const QChar c : text) {
            if (c == u';')
                finishFont();
            else
                m_fontEntry.name.append(c);
        }
        return;
    // Each ';' ends one colour with the components set since the previous one.
    // "\red255\green0\blue0;" adds red, and a bare ";" adds nullopt.
    case Destination::ColorTable:
        for (const QChar c : text) {
            if (c != u';')
                continue;
            if (m_colorHasValue)
                m_colors.emplace_back(QColor(m_red, m_green, m_blue));
            else
                m_colors.emplace_back(std::nullopt);
            m_red = m_green = m_blue = 0;
            m_colorHasValue = false;
        }
        return;
    case Destination::FieldInstruction:
        // Instructions are capped at 4096 characters.
        if (current.field >= 0 && m_fieldInstructions[static_cast<size_t>(current.field)].size() < 4096)
            m_fieldInstructions[static_cast<size_t>(current.field)].append(text);
        return;
    case Destination::AttachmentName:
        if (!m_attachmentReference.nameDone && m_attachmentReference.name.size() < 1024)
            m_attachmentReference.name.append(text);
        return;
    case Destination::LevelText:
        if (m_level.text.size() < 64)
            m_level.text.append(text);
        return;
    case Destination::LevelMarker:
        if (m_level.marker.size() < 64)
            m_level.marker.append(text);
        return;
    default:
        return;
    }
}

// Returns the cached format for an equal CharState, searching newest first; otherwise it builds
// the format, erasing the oldest entry when 64 are stored.
QTextCharFormat DocumentBuilder::charFormat(const CharState &state)
{
    for (auto it = m_charFormats.rbegin(); it != m_charFormats.rend(); ++it) {
        if (it->first == state)
            return it->second;
    }
    if (m_charFormats.size() >= 64)
        m_charFormats.erase(m_charFormats.begin());
    m_charFormats.emplace_back(state, makeCharFormat(state));
    return m_charFormats.back().second;
}

// Builds the format from scratch, setting only what the state turns on, so bold off leaves the
// weight unset rather than normal. The size is always set. A colour index out of range, or one
// naming a nullopt entry, leaves that colour unset, and a font number not in the table sets no
// family.
QTextCharFormat DocumentBuilder::makeCharFormat(const CharState &state) const
{
    QTextCharFormat format;
    const int fontNumber = state.font < 0 ? m_defaultFont : state.font;
    if (const auto found = m_fonts.find(fontNumber); found != m_fonts.end() && !found->second.name.isEmpty())
        format.setFontFamilies(QStringList{found->second.name});
    // For example, \fs21 gives 10.5 pt.
    format.setFontPointSize(std::clamp(state.halfPoints, 2, 3200) / 2.0);
    if (state.bold)
        format.setFontWeight(QFont::Bold);
    if (state.italic)
        format.setFontItalic(true);
    if (state.underline)
        format.setFontUnderline(true);
    if (state.strike)
        format.setFontStrikeOut(true);
    const auto colour = [this](int index) -> std::optional<QColor> {
        if (index < 0 || static_cast<size_t>(index) >= m_colors.size())
            return std::nullopt;
        return m_colors[static_cast<size_t>(index)];
    };
    if (const auto foreground = colour(state.foreground))
        format.setForeground(*foreground);
    if (const auto background = colour(state.background))
        format.setBackground(*background);
    if (state.vertical != QTextCharFormat::AlignNormal)
        format.setVerticalAlignment(state.vertical);
    if (!state.link.isEmpty()) {
        format.setAnchor(true);
        format.setAnchorHref(state.link);
    }
    return format;
}

// Does nothing once a bound has been passed, so text gathered afterwards never reaches the
// document.
void DocumentBuilder::flushRun()
{
    if (m_run.isEmpty() || stoppedAtLimit())
        return;
    m_cursor.insertText(m_run, charFormat(m_runState));
    m_run.clear();
    if (m_limits)
        stopAtLimit(m_limits->addFormatRun());
}

// Only sets m_finished. The token loop stops before the next token, and run later clears the
// document.
void DocumentBuilder::stopAtLimit(bool withinLimits)
{
    if (!withinLimits)
        m_finished = true;
}

// Acts only in the Text destination, so a \par in a shape or table group is dropped. The ending
// block gets its format before insertBlock, so the new block starts out with it and is formatted
// again when it ends.
void DocumentBuilder::endParagraph()
{
    if (group().destination != Destination::Text)
        return;
    flushRun();
    if (stoppedAtLimit())
        return;
    applyParagraphFormat();
    m_cursor.insertBlock();
    m_paragraphBegun = false;
    if (m_limits)
        stopAtLimit(m_limits->addParagraph());
}

// With a positive \ls, the override's \listid, or the \ls number itself when no override maps it,
// finds the definition and its style for the level. With \pn the old style is used. Paragraphs
// with an equal key share one QTextList. For a paragraph in no list the result is null.
QTextList *DocumentBuilder::listFor(const ParaState &paragraph)
{
    std::pair<int, int> key;
    QTextListFormat::Style style = QTextListFormat::ListDisc;
    if (paragraph.listOverride > 0) {
        key = {paragraph.listOverride, paragraph.listLevel};
        const auto override = m_overrideToList.find(paragraph.listOverride);
        const int listId = override != m_overrideToList.end() ? override->second : paragraph.listOverride;
        const auto definition = std::find_if(m_lists.begin(), m_lists.end(),
                                             [&](const ListDefinition &list) { return list.id == listId; });
        if (definition != m_lists.end())
            style = definition->styles[static_cast<size_t>(paragraph.listLevel)];
        if (style == QTextListFormat::ListStyleUndefined)
            style = QTextListFormat::ListDisc;
    } else if (paragraph.oldListStyle != QTextListFormat::ListStyleUndefined) {
        key = {-static_cast<int>(paragraph.oldListStyle), paragraph.listLevel};
        style = paragraph.oldListStyle;
    } else {
        return nullptr;
    }
    if (const auto found = m_documentLists.find(key); found != m_documentLists.end())
        return found->second;
    QTextListFormat format;
    format.setStyle(style);
    // Qt indents a list by its level: \ilvl0 gives indent 1.
    format.setIndent(paragraph.listLevel + 1);
    QTextList *list = m_cursor.createList(format);
    m_documentLists.emplace(key, list);
    return list;
}

// Formats the cursor's block from the current group's ParaState. A non-list paragraph equal to the
// previous one reuses its format; list paragraphs are always built afresh because they carry their
// list's object index.
void DocumentBuilder::applyParagraphFormat()
{
    const ParaState &paragraph = group().paragraph;
    QTextList *list = listFor(paragraph);
    if (!list && m_lastBlockFormat && m_lastBlockFormat->first == paragraph) {
        m_cursor.setBlockFormat(m_lastBlockFormat->second);
        return;
    }
    QTextBlockFormat format;
    format.setAlignment(paragraph.alignment);
    if (!list) {
        // A list draws its own indent; RTF's hanging indent of a list item is left out.
        if (paragraph.leftIndent != 0)
            format.setLeftMargin(points(paragraph.leftIndent));
        if (paragraph.firstIndent != 0)
            format.setTextIndent(points(paragraph.firstIndent));
    }
    if (paragraph.rightIndent != 0)
        format.setRightMargin(points(paragraph.rightIndent));
    if (paragraph.spaceBefore != 0)
        format.setTopMargin(points(paragraph.spaceBefore));
    if (paragraph.spaceAfter != 0)
        format.setBottomMargin(points(paragraph.spaceAfter));
    // For example, \sl360\slmult1 gives a proportional height of 150%, \sl360 alone at least 18
    // pt, and \sl-360 exactly 18 pt.
    if (paragraph.lineSpacing > 0 && paragraph.lineMultiple)
        format.setLineHeight(paragraph.lineSpacing * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
    else if (paragraph.lineSpacing > 0)
        format.setLineHeight(points(paragraph.lineSpacing), QTextBlockFormat::MinimumHeight);
    else if (paragraph.lineSpacing < 0)
        format.setLineHeight(points(-paragraph.lineSpacing), QTextBlockFormat::FixedHeight);
    if (!paragraph.tabs.isEmpty())
        format.setTabPositions(paragraph.tabs);
    if (list)
        format.setObjectIndex(list->objectIndex());
    else
        m_lastBlockFormat.emplace(paragraph, format);
    m_cursor.setBlockFormat(format);
}

// Flushes pending text first, so the attachment follows it. The attachment is counted before the
// stop test, and the cursor takes the group's character format so that the object character
// carries it.
void DocumentBuilder::insertAttachment(TextAttachment attachment, const CharState &state)
{
    flushRun();
    if (m_limits && !m_limits->addAttachment(attachment))
        stopAtLimit(false);
    if (stoppedAtLimit())
        return;
    m_cursor.setCharFormat(charFormat(state));
    RichText::insertAttachment(m_cursor, attachment);
    m_paragraphBegun = true;
}

void DocumentBuilder::openGroup()
{
    m_unicodeSkipPending = 0;
    if (m_finished)
        return;
    if (static_cast<int>(m_groups.size()) >= maxGroupDepth) {
        ++m_overflowDepth;
        return;
    }
    Group child = m_groups.back();
    m_groups.push_back(std::move(child));
}

void DocumentBuilder::closeGroup()
{
    m_unicodeSkipPending = 0;
    m_ignorableNext = false;
    if (m_overflowDepth > 0) {
        --m_overflowDepth;
        return;
    }
    // A stray brace at the root changes nothing.
    if (m_groups.size() <= 1) // a stray brace
        return;
    if (m_groups.size() == 2 && m_started && m_paragraphBegun && group().destination == Destination::Text) {
        // The document's own group closes on a paragraph that no \par ended
        // (a writer ends its last paragraph so): it keeps the formatting that
        // the group gave it, which closing the group would drop.
        flushRun();
        applyParagraphFormat();
        m_lastParagraphFormatted = true;
    }
    // The group is popped before finishGroup, so inside finishGroup group() is the parent.
    const Group closed = std::move(m_groups.back());
    m_groups.pop_back();
    m_dropPlaceholder = false; // only right after the attachment's group
    finishGroup(closed);
    if (m_groups.size() == 1 && m_started)
        m_finished = true; // the document's own group has closed
}

// Called with the closed group while its parent is on top. Collected state is finished only when
// the closed group's destination differs from the parent's: a nested group with the same
// destination, such as one font's braces inside the font table, is part of the same destination.
void DocumentBuilder::finishGroup(const Group &closed)
{
    Group &parent = group();
    const bool sameDestination = closed.destination == parent.destination;
    switch (closed.destination) {
    case Destination::Text:
        // Text of a field result or a shape result is inserted before the parent, which is not
        // Text, takes over again.
        if (parent.destination != Destination::Text && !m_run.isEmpty())
            flushRun();
        break;
    case Destination::FontTable:
        // Closing the table ends a last entry that had no ';'. A per-font group ends its entry
        // only if a name is still pending.
        if (!sameDestination || !m_fontEntry.name.isEmpty())
            finishFont();
        break;
    case Destination::Picture:
        if (!m_pictures.empty()) {
            if (!sameDestination)
                finishPicture(m_pictures.back(), parent);
            if (!sameDestination)
                m_pictures.pop_back();
        }
        break;
    case Destination::AttachmentName:
        // Looked up by the trimmed name. An unknown name, or a parent that is not Text, inserts
        // nothing, but in every case the placeholder character that follows is dropped.
        if (!sameDestination) {
            const QString name = m_attachmentReference.name.trimmed();
            const auto found = m_files.find(name);
            if (found != m_files.end() && parent.destination == Destination::Text) {
                TextAttachment attachment = found.value();
                // \width and \height are twips, so 1440 by 720 gives a display size of 72 by 36
                // points.
                if (m_attachmentReference.width > 0 && m_attachmentReference.height > 0)
                    attachment.displaySize
                        = QSizeF(points(m_attachmentReference.width), points(m_attachmentReference.height));
                insertAttachment(attachment, parent.character);
            }
            m_dropPlaceholder = true;
        }
        break;
    case Destination::ListLevel:
        // The marker decides first, then \levelnfc, then the level text. For example, \levelnfc0
        // gives decimal, and the default 23 with "o" in the text gives a circle.
        if (!sameDestination && !m_lists.empty() && m_levelIndex >= 0 && m_levelIndex < maxListLevels) {
            QTextListFormat::Style style = styleForMarker(m_level.marker);
            if (style == QTextListFormat::ListStyleUndefined) {
                style = styleForNumberFormat(m_level.numberFormat);
                if (style == QTextListFormat::ListDisc)
                    style = bulletStyleForText(m_level.text);
            }
            m_lists.back().styles[static_cast<size_t>(m_levelIndex)] = style;
        }
        break;
    case Destination::ListOverride:
        if (!sameDestination && m_overrideNumber > 0)
            m_overrideToList[m_overrideNumber] = m_overrideListId;
        break;
    case Destination::OldList:
        if (!sameDestination) {
            // \pn puts its list on the paragraph state of the enclosing group.
            parent.paragraph.oldListStyle = m_oldList.oldListStyle;
            parent.paragraph.listLevel = m_oldList.listLevel;
        }
        break;
    default:
        break;
    }
}

// An entry with no \f number, -1, is discarded, and a repeated number replaces the earlier font.
void DocumentBuilder::finishFont()
{
    if (m_fontBeingDefined >= 0) {
        FontEntry entry = m_fontEntry;
        entry.name = entry.name.trimmed();
        m_fonts[m_fontBeingDefined] = entry;
    }
    m_fontEntry = FontEntry();
    m_fontBeingDefined = -1;
}

// Only PNG and JPEG content, detected from the bytes, becomes an attachment, named by its detected
// type. For example, \picwgoal1440 with \picscalex50 gives 72 pt × 50% = 36 pt of width.
void DocumentBuilder::finishPicture(const PictureInProgress &picture, const Group &parent)
{
    if (parent.destination != Destination::Text && parent.destination != Destination::Shape)
        return;
    if (picture.fileType.isEmpty() || picture.data.isEmpty())
        return;
    const QString detected = UniformType::forContents(picture.data);
    if (detected != UniformType::png && detected != UniformType::jpeg)
        return; // metafiles and damaged data: nothing we can show
    TextAttachment attachment;
    attachment.contents = picture.data;
    attachment.fileType = detected;
    attachment.fileName = QStringLiteral("image.") + UniformType::preferredExtension(detected);
    if (picture.goalWidth > 0 && picture.goalHeight > 0) {
        const qreal width = points(picture.goalWidth) * std::clamp(picture.scaleX, 1, 10000) / 100.0;
        const qreal height = points(picture.goalHeight) * std::clamp(picture.scaleY, 1, 10000) / 100.0;
        attachment.displaySize = QSizeF(width, height);
    }
    insertAttachment(attachment, parent.character);
}

// Switches the current group to the destination a word opens and resets that destination's work
// state; finishGroup takes the result when the group closes.
void DocumentBuilder::enterDestination(Word word)
{
    Group &current = group();
    switch (word) {
    case Word::FontTable:
        current.destination = Destination::FontTable;
        break;
    case Word::ColorTable:
        current.destination = Destination::ColorTable;
        // A new colour table replaces any earlier one.
        m_colors.clear();
        break;
    case Word::Picture:
        current.destination = Destination::Picture;
        m_pictures.emplace_back();
        break;
    case Word::ShapePicture:
    case Word::Shape:
    case Word::ShapeInstruction:
    case Word::ShapeProperty:
    case Word::ShapePropertyName:
    case Word::ShapePropertyValue:
    case Word::Object:
        current.destination = Destination::Shape;
        break;
    case Word::Result:
        // \result is read as text only inside an object or shape; anywhere else it leaves the
        // destination as it is.
        if (current.destination == Destination::Shape)
            current.destination = Destination::Text;
        break;
    case Word::Field:
        // Each \field gets a fresh instruction slot, and the child groups for \fldinst and
        // \fldrslt inherit the index.
        m_fieldInstructions.emplace_back();
        current.field = static_cast<int>(m_fieldInstructions.size()) - 1;
        break;
    case Word::FieldInstruction:
        // An instruction outside any \field is skipped.
        current.destination = current.field >= 0 ? Destination::FieldInstruction : Destination::Skip;
        break;
    case Word::FieldResult:
        // The result is document text. When the instruction read so far is a HYPERLINK, its
        // characters carry the link.
        current.destination = Destination::Text;
        if (current.field >= 0) {
            const QString target = hyperlinkTarget(m_fieldInstructions[static_cast<size_t>(current.field)]);
            if (!target.isEmpty())
                current.character.link = target;
        }
        break;
    case Word::NeXTGraphic:
        current.destination = Destination::AttachmentName;
        m_attachmentReference = AttachmentReference();
        break;
    case Word::ListTable:
        current.destination = Destination::ListTable;
        break;
    case Word::List:
        if (current.destination == Destination::ListTable) {
            current.destination = Destination::List;
            if (m_lists.size() < 4096)
                m_lists.emplace_back();
            m_levelIndex = -1;
        }
        break;
    case Word::ListLevel:
        if (current.destination == Destination::List) {
            current.destination = Destination::ListLevel;
            // The first \listlevel of a list gets index 0.
            ++m_levelIndex;
            m_level = LevelInProgress();
        }
        break;
    case Word::LevelText:
        current.destination
            = current.destination == Destination::ListLevel ? Destination::LevelText : Destination::Skip;
        break;
    case Word::LevelMarker:
        current.destination
            = current.destination == Destination::ListLevel ? Destination::LevelMarker : Destination::Skip;
        break;
    case Word::ListOverrideTable:
        current.destination = Destination::ListOverrideTable;
        break;
    case Word::ListOverride:
        if (current.destination == Destination::ListOverrideTable) {
            current.destination = Destination::ListOverride;
            m_overrideNumber = 0;
            m_overrideListId = 0;
        }
        break;
    case Word::OldList:
        current.destination = Destination::OldList;
        m_oldList = ParaState();
        // \pn starts as a disc, so a \pn with no style word gives a bullet list.
        m_oldList.oldListStyle = QTextListFormat::ListDisc;
        break;
    default: // the other destinations and \nonshppict, \shprslt
        current.destination = Destination::Skip;
        break;
    }
}

void DocumentBuilder::controlWord(std::string_view name, bool hasParameter, int parameter)
{
    const auto found = wordTable().find(name);
    const Word word = found == wordTable().end() ? Word::Unknown : found->second;
    const bool ignorable = m_ignorableNext;
    m_ignorableNext = false;

    if (word == Word::Binary) {
        flushBytes();
        binaryBytes(std::max(0, parameter));
        return;
    }
    if (skipping())
        return;
    if (!m_started) {
        // Only \rtf directly inside the first brace starts the document: a size of 2 means the
        // root group plus one.
        if (word == Word::Rtf && m_groups.size() == 2)
            m_started = true;
        return;
    }
    // \* before a word that is not read skips the whole group. Pending bytes are flushed first
    // because they belong to the text before it.
    if (ignorable && !readsIgnorable(word)) {
        flushBytes();
        group().destination = Destination::Skip;
        return;
    }
    if (m_unicodeSkipPending > 0 && word != Word::Unicode) {
        --m_unicodeSkipPending;
        return;
    }
    flushBytes();

    Group &current = group();
    CharState &character = current.character;
    ParaState &paragraph = current.paragraph;
    // A flag with no parameter means on: \b and \b1 turn bold on, and \b0 turns it off.
    const int value = hasParameter ? parameter : 1;
    const bool on = !hasParameter || parameter != 0;

    // Words whose meaning depends on the destination.
    switch (current.destination) {
    case Destination::FontTable:
        if (word == Word::Font) {
            // A second \f before ';' ends the previous entry if that entry has a name.
            if (m_fontBeingDefined >= 0 && !m_fontEntry.name.isEmpty())
                finishFont();
            m_fontBeingDefined = parameter;
            m_fontEntry = FontEntry();
        } else if (word == Word::Charset) {
            m_fontEntry.codePage = CodePage::forCharset(parameter);
        }
        return;
    case Destination::ColorTable:
        if (word == Word::Red || word == Word::Green || word == Word::Blue) {
            // Components are clamped to 0..255, and setting any of them marks the colour as
            // present.
            const int component = std::clamp(parameter, 0, 255);
            (word == Word::Red ? m_red : word == Word::Green ? m_green : m_blue) = component;
            m_colorHasValue = true;
        }
        return;
    case Destination::Picture:
        if (m_pictures.empty())
            return;
        switch (word) {
        case Word::PictPng:
            m_pictures.back().fileType = QString::fromLatin1(UniformType::png);
            break;
        case Word::PictJpeg:
            m_pictures.back().fileType = QString::fromLatin1(UniformType::jpeg);
            break;
        case Word::PictOther:
            m_pictures.back().fileType.clear();
            break;
        case Word::PictGoalWidth:
            m_pictures.back().goalWidth = clampTwips(parameter);
            break;
        case Word::PictGoalHeight:
            m_pictures.back().goalHeight = clampTwips(parameter);
            break;
        case Word::PictScaleX:
            // Scale percentages are stored as given; finishPicture clamps them to 1..10000.
            m_pictures.back().scaleX = parameter;
            break;
        case Word::PictScaleY:
            m_pictures.back().scaleY = parameter;
            break;
        default:
            break;
        }
        return;
    case Destination::AttachmentName:
        if (word == Word::Unicode || word == Word::UnicodeSkip)
            break; // part of the name
        // Any other control word ends the name, so text after \width is not part of it.
        m_attachmentReference.nameDone = true;
        if (word == Word::Width)
            m_attachmentReference.width = clampTwips(parameter);
        else if (word == Word::Height)
            m_attachmentReference.height = clampTwips(parameter);
        return;
    case Destination::List:
        // Inside a \list, only \listid, \listlevel and skipped destinations are read; other words
        // are dropped.
        if (word == Word::ListId && !m_lists.empty())
            m_lists.back().id = parameter;
        else if (word == Word::ListLevel)
            enterDestination(word);
        else if (word == Word::SkippedDestination)
            enterDestination(word);
        return;
    case Destination::ListLevel:
        if (word == Word::LevelNumberFormat)
            m_level.numberFormat = parameter;
        else if (word == Word::LevelText || word == Word::LevelMarker || word == Word::SkippedDestination)
            enterDestination(word);
        return;
    case Destination::ListOverride:
        if (word == Word::ListId)
            m_overrideListId = parameter;
        else if (word == Word::ListOverrideNumber)
            m_overrideNumber = parameter;
        return;
    case Destination::OldList:
        switch (word) {
        case Word::OldListBullet:
            m_oldList.oldListStyle = QTextListFormat::ListDisc;
            break;
        case Word::OldListBody:
        case Word::OldListLevel:
            // \pnlvlbody and \pnlvl mean a numbered list unless a style word other than the bullet
            // set the style earlier. \pnlvl2 gives level 1.
            if (m_oldList.oldListStyle == QTextListFormat::ListDisc)
                m_oldList.oldListStyle = QTextListFormat::ListDecimal;
            if (word == Word::OldListLevel)
                m_oldList.listLevel = std::clamp(parameter - 1, 0, maxListLevels - 1);
            break;
        case Word::OldListContinue:
            // \pnlvlcont leaves the style undefined, so listFor puts the paragraph in no list.
            m_oldList.oldListStyle = QTextListFormat::ListStyleUndefined;
            break;
        case Word::OldListDecimal:
            m_oldList.oldListStyle = QTextListFormat::ListDecimal;
            break;
        case Word::OldListUpperLetter:
            m_oldList.oldListStyle = QTextListFormat::ListUpperAlpha;
            break;
        case Word::OldListLowerLetter:
            m_oldList.oldListStyle = QTextListFormat::ListLowerAlpha;
            break;
        case Word::OldListUpperRoman:
            m_oldList.oldListStyle = QTextListFormat::ListUpperRoman;
            break;
        case Word::OldListLowerRoman:
            m_oldList.oldListStyle = QTextListFormat::ListLowerRoman;
            break;
        case Word::SkippedDestination:
            enterDestination(word);
            break;
        default:
            break;
        }
        return;
    case Destination::ListTable:
    case Destination::ListOverrideTable:
        // The list and override tables read only the entries they contain.
        if (word == Word::List || word == Word::ListOverride)
            enterDestination(word);
        return;
    default:
        break;
    }

    switch (word) {
    case Word::Ansi:
        m_documentCodePage = CodePage::windowsLatin1;
        break;
    case Word::Mac:
        m_documentCodePage = CodePage::macRoman;
        break;
    case Word::Pc:
        // \pc and \pca select code pages 437 and 850.
        m_documentCodePage = 437;
        break;
    case Word::Pca:
        m_documentCodePage = 850;
        break;
    case Word::AnsiCodePage:
        // \ansicpg0 or a negative value keeps the previous code page.
        if (parameter > 0)
            m_documentCodePage = parameter;
        break;
    case Word::DefaultFont:
        m_defaultFont = parameter;
        break;

    case Word::FontTable:
    case Word::ColorTable:
    case Word::Picture:
    case Word::ShapePicture:
    case Word::NonShapePicture:
    case Word::Shape:
    case Word::ShapeInstruction:
    case Word::ShapeProperty:
    case Word::ShapePropertyName:
    case Word::ShapePropertyValue:
    case Word::ShapeResult:
    case Word::Object:
    case Word::Result:
    case Word::Field:
    case Word::FieldInstruction:
    case Word::FieldResult:
    case Word::NeXTGraphic:
    case Word::ListTable:
    case Word::ListOverrideTable:
    case Word::OldList:
    case Word::SkippedDestination:
        // Pending document text is inserted before these destinations are entered.
        if (word == Word::FontTable || word == Word::ColorTable || word == Word::ListTable
            || word == Word::ListOverrideTable || word == Word::SkippedDestination)
            flushRun();
        enterDestination(word);
        break;

    case Word::Par:
        endParagraph();
        break;
    // Table rows become paragraphs and cells become tabs; no table structure is built.
    case Word::Row:
        endParagraph();
        break;
    case Word::Line:
        appendCharacter(0x2028);
        break;
    case Word::Tab:
    case Word::Cell:
        appendCharacter(u'\t');
        break;
    case Word::EmDash:
        appendCharacter(0x2014);
        break;
    case Word::EnDash:
        appendCharacter(0x2013);
        break;
    case Word::LeftQuote:
        appendCharacter(0x2018);
        break;
    case Word::RightQuote:
        appendCharacter(0x2019);
        break;
    case Word::LeftDoubleQuote:
        appendCharacter(0x201C);
        break;
    case Word::RightDoubleQuote:
        appendCharacter(0x201D);
        break;
    case Word::Bullet:
        appendCharacter(0x2022);
        break;
    case Word::EmSpace:
        appendCharacter(0x2003);
        break;
    case Word::EnSpace:
        appendCharacter(0x2002);
        break;
    case Word::QuarterEmSpace:
        appendCharacter(0x2005);
        break;
    case Word::Unicode:
        if (hasParameter) {
            const int unit = parameter < 0 ? parameter + 65536 : parameter;
            appendCharacter(unit >= 0 && unit <= 0xFFFF ? static_cast<char16_t>(unit) : char16_t(0xFFFD));
            m_unicodeSkipPending = current.unicodeSkip;
        }
        break;
    case Word::UnicodeSkip:
        current.unicodeSkip = std::clamp(parameter, 0, 16);
        break;

    case Word::Plain: {
        // \plain resets every character property except the link, so a formatting reset inside a
        // hyperlink's result leaves the text linked.
        const QString link = character.link;
        character = CharState();
        character.link = link;
        break;
    }
    case Word::Bold:
        character.bold = on;
        break;
    case Word::Italic:
        character.italic = on;
        break;
    case Word::Underline:
        character.underline = on;
        break;
    case Word::UnderlineNone:
        character.underline = false;
        break;
    case Word::UnderlineStyle:
        character.underline = hasParameter && parameter != 0;
        break;
    case Word::Strike:
    case Word::StrikeDouble:
        character.strike = on;
        break;
    case Word::StrikeStyle:
        character.strike = hasParameter && parameter != 0;
        break;
    case Word::Font:
        // The font number is not checked here; makeCharFormat sets no family for a number missing
        // from the table.
        character.font = parameter;
        break;
    case Word::FontSize:
        // \fs0, a negative size, or \fs with no parameter leaves the size unchanged.
        if (hasParameter && parameter > 0)
            character.halfPoints = std::clamp(parameter, 2, 3200);
        break;
    case Word::Foreground:
        // \cf without a parameter means automatic, and \cf0 picks entry 0, which is automatic when
        // that entry is nullopt.
        character.foreground = hasParameter ? parameter : -1;
        break;
    case Word::Background:
    case Word::Highlight:
        // \cb0, \highlight0 and the bare words clear the background.
        character.background = hasParameter && parameter > 0 ? parameter : -1;
        break;
    case Word::Super:
        character.vertical = QTextCharFormat::AlignSuperScript;
        break;
    case Word::Sub:
        character.vertical = QTextCharFormat::AlignSubScript;
        break;
    case Word::NoSuperSub:
        character.vertical = QTextCharFormat::AlignNormal;
        break;
    case Word::Up:
        character.vertical = value > 0 ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignNormal;
        break;
    case Word::Down:
        character.vertical = value > 0 ? QTextCharFormat::AlignSubScript : QTextCharFormat::AlignNormal;
        break;
    case Word::Hidden:
        character.hidden = on;
        break;

    case Word::Pard:
        // \pard resets the paragraph state. In text it also marks the paragraph begun, so the root
        // group's close keeps this formatting.
        paragraph = ParaState();
        if (current.destination == Destination::Text)
            m_paragraphBegun = true;
        break;
    case Word::AlignLeft:
        paragraph.alignment = Qt::AlignLeft;
        break;
    case Word::AlignCenter:
        paragraph.alignment = Qt::AlignHCenter;
        break;
    case Word::AlignRight:
        paragraph.alignment = Qt::AlignRight;
        break;
    case Word::AlignJustify:
        paragraph.alignment = Qt::AlignJustify;
        break;
    case Word::LeftIndent:
        paragraph.leftIndent = clampTwips(parameter);
        break;
    case Word::RightIndent:
        paragraph.rightIndent = clampTwips(parameter);
        break;
    case Word::FirstIndent:
        paragraph.firstIndent = clampTwips(parameter);
        break;
    case Word::SpaceBefore:
        paragraph.spaceBefore = clampTwips(parameter);
        break;
    case Word::SpaceAfter:
        paragraph.spaceAfter = clampTwips(parameter);
        break;
    case Word::LineSpacing:
        paragraph.lineSpacing = clampTwips(parameter);
        break;
    case Word::LineMultiple:
        paragraph.lineMultiple = on;
        break;
    case Word::TabRight:
        paragraph.pendingTabType = QTextOption::RightTab;
        break;
    case Word::TabCenter:
        paragraph.pendingTabType = QTextOption::CenterTab;
        break;
    case Word::TabDecimal:
        paragraph.pendingTabType = QTextOption::DelimiterTab;
        break;
    case Word::TabPosition:
    case Word::TabBar:
        // A bar tab becomes a plain left tab stop at its position, and a stop beyond the cap is
        // not kept.
        if (paragraph.tabs.size() < maxTabStops) {
            QTextOption::Tab tab(points(std::clamp(parameter, 0, maxTwips)),
                                 word == Word::TabBar ? QTextOption::LeftTab : paragraph.pendingTabType);
            // A decimal tab aligns on '.'.
            if (tab.type == QTextOption::DelimiterTab)
                tab.delimiter = u'.';
            paragraph.tabs.append(tab);
        }
        paragraph.pendingTabType = QTextOption::LeftTab;
        break;
    case Word::ListOverrideNumber:
        // \ls0 or a negative value takes the paragraph out of \ls lists.
        paragraph.listOverride = std::max(0, parameter);
        break;
    case Word::ListLevelNumber:
        // \ilvl is clamped to 0..8, the range of ListDefinition::styles.
        paragraph.listLevel = std::clamp(parameter, 0, maxListLevels - 1);
        break;
    default:
        break;
    }
}

} // namespace

namespace RtfReader {

// The tokenizer decides where the document starts within the data.
qsizetype startOfDocument(const QByteArray &data)
{
    return RtfTokenizer::startOfDocument(data);
}

// Each call builds its own DocumentBuilder, so no reader state carries from one read to the next.
// A null limits pointer reads without bounds.
RichTextReadResult read(const QByteArray &rtf, const QHash<QString, TextAttachment> &files, QTextDocument &document,
                        const ReadLimits *limits)
{
    return DocumentBuilder(rtf, files, document, limits).run();
}

} // namespace RtfReader
