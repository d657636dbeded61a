/*
 * Checks the plotter window that belongs to the calculator form: how it opens, how it fills and
 * fits its boxes, saving, printing, moving, staying on screen, fading and passing pointer input to
 * its picture. Plotting activates and slides out the calculator, then clears the sound player so
 * each test hears only its own sounds. plot() enters a line with Shift held, which plots it, and
 * returns the plotter from frm_plt. inkOf scans an image for pixels that are not white and for red
 * ones, so saved and printed output can be checked without comparing exact pixels. sendMouse
 * delivers a synthetic mouse event straight to one widget.
 */
#include "ComponentFixture.h"

#include "component/PlotterForm.h"

#include "QtPrinting.h"
#include "platform/Twips.h"

#include <QCursor>
#include <QDir>
#include <QImageReader>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Plotting : Component
{
    Plotting()
    {
        activateVisible();
        form().SharpOut();
        slideTicks(3);
        // Clears the sounds made by activation and sliding, so soundsPlayed only holds what the
        // test itself causes.
        player->clear();
    }
    PlotterForm &plotter() { return form().frm_plt(); }
    // Shift+Enter on `line` in the input line.
    PlotterForm &plot(const QString &line)
    {
        vlx.core().setInput(line);
        vlx.core().enter(Qt::ShiftModifier);
        return plotter();
    }
};

// The bounding box of the pixels that are not white, and whether any is red.
struct Ink
{
    QRect box;
    bool red = false;
};
// Pixels with all three channels above 240 count as white and are skipped. Every other pixel joins
// the box as a 1×1 rectangle, starting from a null QRect, so an all-white image gives an empty
// box. A pixel counts as red when red is above 200 and green and blue are both below 60.
Ink inkOf(const QImage &image)
{
    Ink ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 240 && c.green() > 240 && c.blue() > 240)
                continue;
            ink.box |= QRect(x, y, 1, 1);
            ink.red = ink.red || (c.red() > 200 && c.green() < 60 && c.blue() < 60);
        }
    }
    return ink;
}

void sendMouse(QWidget &widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    // button is the button that changed, and buttons is the state after the event. A move
    // therefore passes NoButton with LeftButton held.
    QMouseEvent event(type, at, widget.mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

} // namespace

TEST(PlotterWindow, ComesAndGoesWithTheCalculatorWindow)
{
    Plotting c;
    EXPECT_FALSE(c.plotter().isVisible()) << "created hidden";
    EXPECT_EQ(c.plotter().Text1().text(), QStringLiteral("cos(x-pi)+2sin(x+2)^2-e/pi"));
    EXPECT_EQ(c.plotter().LabelCondition().text(), QStringLiteral("Zoom: 1.0x\n\nX-Y Scale: R-R"));
    QPointer<PlotterForm> plotter(&c.plotter());
    // The QPointer becomes null when its target is destroyed. This shows that deactivating the
    // component deletes the plotter.
    c.vlx.DeactivateVLX();
    EXPECT_TRUE(plotter.isNull()) << "destroyed with the calculator window";
}

TEST(PlotterWindow, ShiftEnterPlotsTheLineAndOpensTheWindow)
{
    Plotting c;
    PlotterForm &plotter = c.plot(QStringLiteral("sin(x)/x"));
    EXPECT_TRUE(plotter.isVisible());
    EXPECT_EQ(plotter.Text1().text(), QStringLiteral("sin(x)/x"));
    // The limit boxes were empty, so plotting fills in -5 and 5, and the picture's scale starts at
    // -5.
    EXPECT_EQ(plotter.TextL().text(), QStringLiteral("-5")) << "empty limits take their defaults";
    EXPECT_EQ(plotter.TextR().text(), QStringLiteral("5"));
    EXPECT_EQ(plotter.pic().captionLabel().text(), QStringLiteral("f(x)=sin(x)/x"));
    EXPECT_EQ(plotter.LabelCondition().text(), QStringLiteral("Zoom: 1.0x\n\nX-Y Scale: R-R"));
    EXPECT_FALSE(plotter.busy());
    EXPECT_FLOAT_EQ(plotter.pic().scale().left, -5);
    EXPECT_TRUE(c.soundsPlayed().contains(QStringLiteral("Vorlin13.wav"))) << "the plotted sound";

    // Reversed limits are swapped; the main menu opens it without taking the line.
    plotter.TextL().setText(QStringLiteral("3"));
    plotter.TextR().setText(QStringLiteral("-1"));
    c.player->clear();
    c.vlx.core().setInput(QStringLiteral("x^2"));
    // The menu command shows the plotter without taking x^2 from the input line. The reversed
    // limits 3 and -1 are swapped, and no plotted sound is played.
    c.vlx.core().runMenuCommand(Commands::Id::Plotter);
    EXPECT_EQ(plotter.Text1().text(), QStringLiteral("sin(x)/x"));
    EXPECT_EQ(plotter.TextL().text(), QStringLiteral("-1"));
    EXPECT_EQ(plotter.TextR().text(), QStringLiteral("3"));
    EXPECT_FALSE(c.soundsPlayed().contains(QStringLiteral("Vorlin13.wav")));
}

TEST(PlotterWindow, AScaleButtonFitsAShownPlotAgain)
{
    Plotting c;
    PlotterForm &plotter = c.plot(QStringLiteral("sin(x)"));
    plotter.TextL().setText(QStringLiteral("-360"));
    plotter.TextR().setText(QStringLiteral("360"));
    // Choosing D-R redraws the plot already shown over -360 to 360 (width 720), and only the
    // matching scale label is shown in bold.
    plotter.chooseScale(Plot::XyScale::DR);
    EXPECT_EQ(plotter.LabelCondition().text(), QStringLiteral("Zoom: 1.0x\n\nX-Y Scale: D-R"));
    EXPECT_FLOAT_EQ(plotter.pic().scale().left, -360);
    EXPECT_FLOAT_EQ(plotter.pic().scale().width, 720);
    EXPECT_TRUE(plotter.findChild<QLabel *>(QStringLiteral("pltDR"))->font().bold());
    EXPECT_FALSE(plotter.findChild<QLabel *>(QStringLiteral("pltRR"))->font().bold());
}

TEST(PlotterWindow, TheBoxesEmptyOnAClickAfterADoubleClickAndOnForeignText)
{
    Plotting c;
    PlotterForm &plotter = c.plot(QStringLiteral("x"));
    QLineEdit &box = plotter.TextL();
    box.setText(QStringLiteral("-2"));
    // A double click selects the box's text; a click within half a second after it empties the
    // box.
    QTest::mouseDClick(&box, Qt::LeftButton);
    EXPECT_EQ(box.selectedText(), QStringLiteral("-2"));
    QTest::mouseClick(&box, Qt::LeftButton);
    EXPECT_TRUE(box.text().isEmpty()) << "a click within half a second of a double-click";

    box.setText(QStringLiteral("3"));
    QTest::mouseClick(&box, Qt::LeftButton);
    EXPECT_EQ(box.text(), QStringLiteral("3")) << "a plain click keeps the text";
    // x² holds a character outside ASCII, so the formula box is emptied as soon as it is pressed.
    plotter.Text1().setText(QStringLiteral("x²"));
    QTest::mousePress(&plotter.Text1(), Qt::LeftButton);
    EXPECT_TRUE(plotter.Text1().text().isEmpty()) << "text outside ASCII goes at a press";
}

TEST(PlotterWindow, SaveWritesThePictureAsShownOrNothing)
{
    Plotting c;
    PlotterForm &plotter = c.plot(QStringLiteral("x^2"));
    // Adds the hatched area and its label, so the saved pictures can be checked for both.
    plotter.integralAction();
    QTemporaryDir folder;
    RecordedReports reports;

    // An empty saveAs makes the dialogs fixture answer as though the dialog were cancelled. The
    // save request is still recorded.
    c.dialogs->saveAs.clear(); // cancelled
    plotter.saveAction();
    ASSERT_EQ(c.dialogs->saves.size(), 1);
    EXPECT_EQ(c.dialogs->saves[0].title, QStringLiteral("Save Function Plot"));
    EXPECT_EQ(c.dialogs->saves[0].filters, QStringList({QStringLiteral("Bitmap (*.bmp)"), QStringLiteral("PNG (*.png)")}));
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // The dialog opens on the desktop when that folder exists, and on the home folder otherwise.
    EXPECT_EQ(c.dialogs->saves[0].folder, QFileInfo(desktop).isDir() ? desktop : QDir::homePath());
    EXPECT_TRUE(reports.texts.isEmpty()) << "a cancel says nothing";

    // The file's suffix picks the format. The saved size is the picture's size multiplied by the
    // device pixel ratio.
    for (const char *name : {"plot.png", "plot.bmp"}) {
        c.dialogs->saveAs = folder.filePath(QString::fromUtf8(name));
        plotter.saveAction();
        QImageReader reader(c.dialogs->saveAs);
        EXPECT_EQ(reader.format(), QFileInfo(c.dialogs->saveAs).suffix().toUtf8()) << name;
        const QImage saved = reader.read();
        EXPECT_EQ(saved.size(), plotter.pic().size() * plotter.pic().devicePixelRatioF()) << name;
        EXPECT_TRUE(inkOf(saved).red) << name << ": the curve and the hatching are in it";
        EXPECT_EQ(saved.pixelColor(plotter.pic().integralLabel().geometry().center()),
                  plotter.capture().pixelColor(plotter.pic().integralLabel().geometry().center()))
            << "the area label is in it";
    }
    EXPECT_TRUE(reports.texts.isEmpty());

    // A folder that cannot exist (its parent is a file): a message, and no file.
    QFile blocker(folder.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    c.dialogs->saveAs = folder.filePath(QStringLiteral("file/plot.png"));
    plotter.saveAction();
    ASSERT_EQ(reports.texts.size(), 1);
    EXPECT_TRUE(reports.texts[0].contains(QStringLiteral("could not be saved"))) << reports.texts[0].toStdString();
    // Only the blocker and the two earlier saves are there, so the failed save left no file.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
              QStringList({QStringLiteral("file"), QStringLiteral("plot.bmp"), QStringLiteral("plot.png")}));
}

TEST(PlotterWindow, PrintPutsThePictureAtItsScreenSizeOnOnePage)
{
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    ASSERT_FALSE(pdftoppm.isEmpty()) << "pdftoppm (poppler-utils, scripts/install-deps) reads the printed page";
    Plotting c;
    PlotterForm &plotter = c.plot(QStringLiteral("x^2"));
    // Lists the program's folder so the test can show that printing leaves no file beside the
    // program.
    const QStringList besideProgram = QDir(QCoreApplication::applicationDirPath()).entryList();
    QTemporaryDir folder;
    {
        QPrinter printer(QPrinter::HighResolution); // 1200 dpi
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder.filePath(QStringLiteral("plot.pdf")));
        plotter.printPicture(printer);
    }
    EXPECT_EQ(QDir(QCoreApplication::applicationDirPath()).entryList(), besideProgram) << "nothing staged there";

    // Read back at the screen's resolution: one page, the picture at its own size.
    QProcess reader;
    // 1440 twips per inch divided by twips per pixel gives the screen's dots per inch; at 15 twips
    // per pixel that is 96. At that resolution, page pixels match screen pixels.
    reader.start(pdftoppm, {QStringLiteral("-r"), QString::number(1440 / Twips::perPixelX()), QStringLiteral("-png"),
                            folder.filePath(QStringLiteral("plot.pdf")), folder.filePath(QStringLiteral("page"))});
    ASSERT_TRUE(reader.waitForFinished(30000));
    const QStringList pages = QDir(folder.path()).entryList({QStringLiteral("page*.png")});
    ASSERT_EQ(pages.size(), 1);
    const Ink ink = inkOf(QImage(folder.filePath(pages[0])));
    const QSize picture = plotter.pic().size();
    EXPECT_TRUE(ink.red);
    // The ink may differ from the picture by 5% in width and 10% in height, and it must start
    // within 150 pixels of the page's top left.
    EXPECT_NEAR(ink.box.width(), picture.width(), picture.width() / 20) << "the ink of the picture spans it";
    EXPECT_NEAR(ink.box.height(), picture.height(), picture.height() / 10);
    EXPECT_LT(ink.box.left(), 150) << "at the top left of the page";
    EXPECT_LT(ink.box.top(), 150);
}

TEST(PlotterWindow, PrintWithoutAPrinterPointsToSave)
{
    // The test needs a machine with no default printer, so that the print action reports the
    // missing printer.
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "this machine has a printer";
    Plotting c;
    RecordedReports reports;
    c.plot(QStringLiteral("x")).printAction();
    ASSERT_EQ(reports.texts.size(), 1);
    EXPECT_TRUE(reports.texts[0].contains(QStringLiteral("No printer"))) << reports.texts[0].toStdString();
    EXPECT_TRUE(reports.texts[0].contains(QStringLiteral("Save")));
}

TEST(PlotterWindow, ExitHidesAndKeepsThePlot)
{
    Plotting c;
    PlotterForm &plotter = c.plot(QStringLiteral("x^3"));
    c.player->clear();
    // Exit only hides the window and plays one sound. The plot and its caption stay.
    plotter.exitAction();
    EXPECT_FALSE(plotter.isVisible());
    EXPECT_EQ(c.soundsPlayed().size(), 1);
    EXPECT_EQ(plotter.pic().captionLabel().text(), QStringLiteral("f(x)=x^3"));
}

TEST(PlotterWindow, StacksAsTheCalculatorIsSet)
{
    // Only a z-order of -1 makes the plotter stay on top; 0 and 1 do not. The plotter is shown in
    // every case.
    for (const qint16 z : {-1, 0, 1}) {
        Plotting c;
        c.vlx.setZOrder(z);
        PlotterForm &plotter = c.plot(QStringLiteral("x"));
        EXPECT_EQ(bool(plotter.windowFlags() & Qt::WindowStaysOnTopHint), z == -1) << z;
        EXPECT_TRUE(plotter.isVisible()) << z;
    }
}

TEST(PlotterWindow, DraggedByItsLabelsAndBackgroundOnly)
{
    Plotting c;
    PlotterForm &plotter = c.plot(QStringLiteral("x"));
    plotter.move(100, 100);
    const QPoint at(5, 5);
    // The condition label and the plotter's own background both act as drag handles. Each press,
    // move and release moves the window by exactly the pointer's offset.
    for (QWidget *handle : {static_cast<QWidget *>(&plotter.LabelCondition()), static_cast<QWidget *>(&plotter)}) {
        const QPoint start = plotter.pos();
        sendMouse(*handle, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        sendMouse(*handle, QEvent::MouseMove, at + QPoint(30, 20), Qt::NoButton, Qt::LeftButton);
        EXPECT_EQ(plotter.pos(), start + QPoint(30, 20)) << handle->objectName().toStdString();
        // A move with left and right held together does not move the window.
        sendMouse(*handle, QEvent::MouseMove, at + QPoint(60, 40), Qt::NoButton, Qt::LeftButton | Qt::RightButton);
        EXPECT_EQ(plotter.pos(), start + QPoint(30, 20)) << "only with the left button alone";
        sendMouse(*handle, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
    const QPoint start = plotter.pos();
    // A press and move on ZoomFitButton must leave the window where it is.
    sendMouse(plotter.ZoomFitButton(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    sendMouse(plotter.ZoomFitButton(), QEvent::MouseMove, at + QPoint(30, 20), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(plotter.pos(), start) << "a button is not a handle";
}

// Its timer runs while the window moves (also when it is pulled back onto the
// screen) and stops once it is still; hidden, it costs nothing.
TEST(PlotterWindow, TheTimerRunsOnlyWhileTheWindowMoves)
{
    Plotting c;
    PlotterForm &plotter = c.plot(QStringLiteral("x"));
    const QRect screen = plotter.screen()->geometry();
    // Waits in 50 ms steps, at most 30 of them (1.5 s), until the window timer stops.
    const auto settle = [&plotter] {
        for (int i = 0; i < 30 && plotter.windowTicking(); ++i)
            QTest::qWait(50);
    };
    settle();
    EXPECT_FALSE(plotter.windowTicking()) << "shown and still";
    // Half the window now lies past the screen's right edge, and the move starts the timer.
    plotter.move(screen.right() - plotter.width() / 2, 40);
    QCoreApplication::processEvents();
    EXPECT_TRUE(plotter.windowTicking()) << "moved past the right edge";
    settle();
    EXPECT_FALSE(plotter.windowTicking());
    EXPECT_LE(plotter.geometry().right(), screen.right()) << "pulled back by its ticks";
    plotter.exitAction();
    // A move while hidden does not start the timer again.
    plotter.move(plotter.pos() + QPoint(0, 10));
    QCoreApplication::processEvents();
    EXPECT_FALSE(plotter.windowTicking()) << "hidden";
}

TEST(PlotterWindow, TheTimerKeepsItOnScreenAndFadesItAway)
{
    Plotting c;
    PlotterForm &plotter = c.plot(QStringLiteral("x"));
    const QRect screen = plotter.screen()->geometry();
    plotter.move(screen.right() - plotter.width() / 2, -40);
    QCursor::setPos(plotter.screen(), screen.topLeft());
    // One tick pulls the window back to 300 twips inside the right edge and 300 twips from the
    // top. With the pointer away from the window, the opacity drops to 200 of 255.
    plotter.windowTick();
    EXPECT_EQ(plotter.x(), Twips::toPixelsX(Twips::fromPixelsX(screen.width()) - Twips::fromPixelsX(plotter.width()) - 300));
    EXPECT_EQ(plotter.y(), Twips::toPixelsY(300));
    EXPECT_EQ(qRound(plotter.windowOpacity() * 255), 200);

    QCursor::setPos(plotter.screen(), plotter.geometry().center());
    // With the pointer over the window, the next tick makes it fully opaque again.
    plotter.windowTick();
    EXPECT_EQ(qRound(plotter.windowOpacity() * 255), 255);

    plotter.move(-200, 50);
    // 0x00ff00 is green in both byte orders, so the window background becomes pure green.
    c.vlx.setBackColor(float(0x00ff00)); // stored as 0xBBGGRR
    plotter.windowTick();
    EXPECT_EQ(plotter.pos(), QPoint(-200, 50)) << "past the left edge it stays";
    EXPECT_EQ(plotter.palette().color(QPalette::Window), QColor(0, 255, 0));
}

TEST(PlotterWindow, ThePointerOnThePictureReachesThePlotter)
{
    Plotting c;
    PlotterForm &plotter = c.plot(QStringLiteral("x^2"));
    PlotterPicture &pic = plotter.pic();
    // A middle sweep from the picture's middle to three quarters of its width.
    const QPoint from(pic.width() / 2, pic.height() / 2);
    const QPoint to(pic.width() * 3 / 4, pic.height() / 2);
    // A middle-button sweep sets the left and right limits to the x values under the pointer,
    // rounded to 3 places, and shows the area label.
    sendMouse(pic, QEvent::MouseButtonPress, from, Qt::MiddleButton, Qt::MiddleButton);
    sendMouse(pic, QEvent::MouseMove, to, Qt::NoButton, Qt::MiddleButton);
    sendMouse(pic, QEvent::MouseButtonRelease, to, Qt::MiddleButton, Qt::NoButton);
    EXPECT_EQ(plotter.TextL().text(), Plot::roundedText(pic.toPoint(from).x, 3));
    EXPECT_EQ(plotter.TextR().text(), Plot::roundedText(pic.toPoint(to).x, 3));
    EXPECT_TRUE(plotter.pic().integralLabel().text().startsWith(QStringLiteral("Area: ")));
    EXPECT_TRUE(plotter.pic().integralLabel().isVisibleTo(&plotter));

    // With no button the pointer reads the slope and its place.
    sendMouse(pic, QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
    // The slope label shows, and the condition label gets the pointer's x and y in the plot's
    // coordinates.
    EXPECT_TRUE(plotter.pic().slopeLabel().text().startsWith(QStringLiteral("Slope:")));
    EXPECT_TRUE(plotter.pic().slopeLabel().isVisibleTo(&plotter));
    EXPECT_TRUE(plotter.LabelCondition().text().contains(Plot::pointerText(pic.toPoint(from).x, pic.toPoint(from).y)));
}
