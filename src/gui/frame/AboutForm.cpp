/*
 * Shows the About dialog in two stages. The constructor builds the widgets, wires the button and
 * the link and fixes the layout; FormShow then fills in the name, version, home page, date and
 * picture, so these are read afresh when it runs. The release date is settled at construction,
 * with the compile date as the fallback.
 */
#include "gui/frame/AboutForm.h"

#include "core/ShareFunc.h"
#include "gui/frame/IniView.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace numsieve::gui {

// Holds UTF-8 bytes, so it must be turned into a QString with fromUtf8; fromLatin1 would garble
// the Chinese part.
const char* const kProductName = "numsieve 大乐透号码过滤";
const char* const kProgramVersion = "1.6";

// "Mar  5 2024" is simplified to "Mar 5 2024" and comes out as "2024-03-05". The C locale is
// needed because the month name is English whatever the user's language. The date is that of
// compiling this source, not of linking the program.
QString BuildDate() {
    // __DATE__ is "Mmm dd yyyy" (day padded with a blank).
    const QDate d = QLocale::c().toDate(QString::fromLatin1(__DATE__).simplified(), "MMM d yyyy");
    return d.isValid() ? d.toString("yyyy-MM-dd") : QString();
}

TfrmAbout::TfrmAbout(QWidget* parent, const QString& releaseDate)
    : TfrmBase(parent), releaseDate_(releaseDate.isEmpty() ? BuildDate() : releaseDate) {
    setObjectName("frmAbout");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("关于 ") + QString::fromUtf8(kProductName));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    lblProductName = new QLabel(this);
    lblProductName->setObjectName("lblProductName");
    QFont big = lblProductName->font();
    // With the 9-point program font this gives 13.5 points.
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    lblProductName->setFont(big);
    lblVersion = new QLabel(this);
    lblVersion->setObjectName("lblVersion");
    urlHomePage = new QLabel(this);
    urlHomePage->setObjectName("urlHomePage");
    urlHomePage->setCursor(Qt::PointingHandCursor);
    // Makes the link clickable by mouse. External opening is not switched on, so a click arrives
    // as linkActivated and goes through TShareFunc::OpenURL below.
    urlHomePage->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    lbl2 = new QLabel(this);
    lbl2->setObjectName("lbl2");
    sImage1 = new QLabel(this);
    sImage1->setObjectName("sImage1");
    sImage1->setFixedSize(120, 120);
    // The picture is stretched to the 120 by 120 square whatever its own proportions, so a square
    // one is expected.
    sImage1->setScaledContents(true);
    sImage1->setFrameShape(QFrame::Box);
    lblImageCaption = new QLabel(QStringLiteral("扫一扫，添加客服微信"), this);
    lblImageCaption->setObjectName("lblImageCaption");
    lblImageCaption->setAlignment(Qt::AlignCenter);
    memContact = new QPlainTextEdit(this);
    memContact->setObjectName("memContact");
    memContact->setReadOnly(true);
    memContact->setPlainText(QStringLiteral("客服邮箱：support@numsieve.example.org\n"
                                            "使用问题与建议请通过邮箱与我们联系。"));
    memContact->setFixedHeight(56);
    RzButton2 = new QPushButton(QStringLiteral("关 闭"), this);
    RzButton2->setObjectName("RzButton2");
    RzButton2->setDefault(true);
    connect(RzButton2, &QPushButton::clicked, this, &QDialog::accept);
    connect(urlHomePage, &QLabel::linkActivated, this,
            [](const QString& link) { TShareFunc::OpenURL(link.toStdString()); });

    auto* text = new QVBoxLayout;
    text->addWidget(lblProductName);
    text->addWidget(lblVersion);
    text->addWidget(lbl2);
    text->addWidget(urlHomePage);
    text->addStretch(1);
    auto* picture = new QVBoxLayout;
    picture->addWidget(sImage1, 0, Qt::AlignHCenter);
    picture->addWidget(lblImageCaption);
    auto* top = new QHBoxLayout;
    top->addLayout(text, 1);
    top->addLayout(picture);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(RzButton2);
    // Only this layout is given the dialog as parent; the nested ones are owned through addLayout,
    // and none needs deleting by hand.
    auto* main = new QVBoxLayout(this);
    main->addLayout(top, 1);
    main->addWidget(memContact);
    main->addLayout(bottom);
    setFixedSize(449, 281);
}

void TfrmAbout::FormShow() {
    TfrmBase::FormShow();
    lblProductName->setText(QString::fromUtf8(kProductName));
    lblVersion->setText(QStringLiteral("版本号: V") + QString::fromLatin1(kProgramVersion));
    const QString home = QString::fromStdString(TShareFunc::GetWebSiteHost());
    // The host is escaped because it lands in rich text, both in the attribute and as the visible
    // text: "&" becomes "&amp;". One arg call fills both %1 places.
    urlHomePage->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(home.toHtmlEscaped()));
    lbl2->setText(QStringLiteral("软件发布时间:") + releaseDate_);
    QPixmap picture;
    // If the user store has no usable picture, the label is cleared so that one from an earlier
    // showing does not stay.
    if (ReadPicture(UserIniView(), "image", "wx.jpg", picture))
        sImage1->setPixmap(picture);
    else
        sImage1->clear();
}

} // namespace numsieve::gui
