#include "app/Splash.h"

#include "app/NXMenuBar.h"
#include "app/Nutrofex2.h"
#include "mainwindow/Nutrofex.h"
#include "platform/window/Controls.h"
#include "platform/window/FontScale.h"
#include "platform/window/Modal.h"
#include "platform/window/ScreenFit.h"
#include "platform/window/ScrollingContent.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

QPointer<Splash> theSplash;

// Shows the logo picture, centred.
class LogoCanvas final : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent*) override {
        const QPixmap& logo = Splash::kbsw_small2();
        if (logo.isNull())
            return;
        QPainter p(this);
        const QPixmap scaled =
            logo.size().boundedTo(size()) == logo.size()
                ? logo
                : logo.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        p.drawPixmap((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled);
    }
};

QFont systemFont(int points) {
    QFont f = QGuiApplication::font();
    if (points > 0)
        f.setPointSize(points);
    return f;
}

} // namespace

Splash* Splash::Instance() {
    if (!theSplash) {
        theSplash = new Splash;
        theSplash->show();
    }
    return theSplash;
}

bool Splash::IsOpen() {
    return !theSplash.isNull();
}

Splash::Splash() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("Splash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Nutrofex 2"));
    // Most of the splash's captions are 12-point: that is the font its design is drawn for. Its
    // 12-point lines show whole in their 15-pixel labels only where that font's line is at most
    // 13.5 pixels high, and "Visit Website" in its button where its average character is at most
    // 9 pixels wide.
    const nx::FontScale scale = nx::FontScale::Of(systemFont(12), {9.0, 13.5});
    // On a screen too small for the grown splash, it fills the screen and its content scrolls.
    const QSize design = scale(QSize(400, 422));
    new nx::ScreenFit(this, design, nx::ScreenFit::OneSize);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(254, 254, 254));
    setPalette(pal);
    setAutoFillBackground(true);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // The shared File menu's shortcuts ("Exit" above all) work while the splash is alone.
    addActions(NXMenuBar::Instance().FileMenu()->actions());
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new nx::ScrollingContent(content, design));
    CreateControls(content, scale);
    Event_Open();
}

void Splash::CreateControls(QWidget* content, const nx::FontScale& scale) {
    auto label = [content, &scale](const char* name, QRect r, int points, const QString& text,
                                   bool wraps = false) {
        auto* l = new nx::Label(content);
        l->setObjectName(QString::fromLatin1(name));
        l->setFont(systemFont(points));
        l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        l->setWordWrap(wraps);
        l->setText(text);
        l->setStyleSheet(QStringLiteral("color: black"));
        l->setGeometry(scale(r));
        return l;
    };
    StaticText1 = label("StaticText1", {55, 0, 290, 43}, 32, QStringLiteral("Nutrofex 2"));
    StaticText2 = label("StaticText2", {7, 181, 386, 69}, 0,
                        QStringLiteral("Developed by\nKestrelbay Software\n\n") +
                            QString::fromLatin1(MakerWebAddress),
                        true);
    VersionDisplay = label("VersionDisplay", {90, 71, 221, 15}, 12, QString());
    StaticText4 =
        label("StaticText4", {65, 44, 270, 15}, 12, QStringLiteral("\u00A9 Kestrelbay Software"));

    BevelButton2 = new QPushButton(QStringLiteral("Visit Website"), content);
    BevelButton2->setObjectName(QStringLiteral("BevelButton2"));
    BevelButton2->setFont(systemFont(12));
    BevelButton2->setAutoDefault(false);
    BevelButton2->setGeometry(scale({150, 256, 100, 28}));

    Canvas1 = new LogoCanvas(content);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setGeometry(scale({150, 96, 100, 80}));

    BevelButton1 = new QPushButton(QStringLiteral("Continue"), content);
    BevelButton1->setObjectName(QStringLiteral("BevelButton1"));
    BevelButton1->setFont(systemFont(12));
    BevelButton1->setDefault(true);
    BevelButton1->setGeometry(scale({282, 374, 98, 28}));

    setTabOrder(BevelButton1, BevelButton2);
    BevelButton1->setFocus();
    connect(BevelButton2, &QPushButton::clicked, this, [this] { BevelButton2_Action(); });
    connect(BevelButton1, &QPushButton::clicked, this, [this] { BevelButton1_Action(); });
}

void Splash::Event_Open() {
    VersionDisplay->setText(QStringLiteral("Version ") + QString::number(Nutrofex2::MajorVersion) +
                            QLatin1Char('.') + QString::number(Nutrofex2::MinorVersion));
}

void Splash::BevelButton1_Action() {
    continued_ = true;
    close();
    Nutrofex::Instance()->show();
}

void Splash::BevelButton2_Action() {
    nx::ShowURL(QString::fromLatin1(MakerWebAddress));
}

// The pictures are compiled into a static library, which registers them only when asked.
static void initResources() {
    Q_INIT_RESOURCE(resources);
}

const QPixmap& Splash::kbsw_small2() {
    static QPixmap cache;
    if (cache.isNull()) {
        initResources();
        cache.load(QStringLiteral(":/resources/kbsw_small1.png"));
    }
    return cache;
}

void Splash::keyPressEvent(QKeyEvent* event) {
    // A plain window has no default-button handling of its own: Return presses "Continue".
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        BevelButton1->click();
        return;
    }
    if (event->key() == Qt::Key_Escape)
        return;
    QWidget::keyPressEvent(event);
}

void Splash::closeEvent(QCloseEvent* event) {
    // Closed by the window manager rather than by "Continue": nothing would be left on screen.
    if (!continued_ && !Nutrofex2::Instance().Quitting() && !Nutrofex2::Instance().Quit()) {
        event->ignore();
        return;
    }
    event->accept();
}
