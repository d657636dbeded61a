#include "ComponentFixture.h"

#include "component/PlotterForm.h"

#include "QtPrinting.h"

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

} // namespace

TEST(PlotterWindow, ComesAndGoesWithTheCalculatorWindow)
{
    Plotting c;
    EXPECT_FALSE(c.plotter().isVisible()) << "created hidden";
    EXPECT_EQ(c.plotter().Text1().text(), QStringLiteral("cos(x-pi)+2sin(x+2)^2-e/pi"));
    EXPECT_EQ(c.plotter().LabelCondition().text(), QStringLiteral("Zoom: 1.0x\n\nX-Y Scale: R-R"));
    QPointer<PlotterForm> plotter(&c.plotter());
    c.vlx.DeactivateVLX();
    EXPECT_TRUE(plotter.isNull()) << "destroyed with the calculator window";
}

TEST(PlotterWindow, ShiftEnterPlotsTheLineAndOpensTheWindow)
{
    Plotting c;
    PlotterForm &plotter = c.plot(QStringLiteral("sin(x)/x"));
    EXPECT_TRUE(plotter.isVisible());
    EXPECT_EQ(plotter.Text1().text(), QStringLiteral("sin(x)/x"));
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
    c.vlx.core().runMenuCommand(Commands::Id::Plotter);
    EXPECT_EQ(plotter.Text1().text(), QStringLiteral("sin(x)/x"));
    EXPECT_EQ(plotter.TextL().text(), QStringLiteral("-1"));
    EXPECT_EQ(plotter.TextR().text(), QStringLiteral("3"));
    EXPECT_FALSE(c.soundsPlayed().contains(QStringLiteral("Vorlin13.wav")));
}

TEST(PlotterWindow, TheScaleButtonsAndTheWheel)
{
    Plotting c;
    PlotterForm &plotter = c.plot(QStringLiteral("sin(x)"));
    plotter.TextL().setText(QStringLiteral("-360"));
    plotter.TextR().setText(QStringLiteral("360"));
    plotter.chooseScale(Plot::XyScale::DR);
    EXPECT_EQ(plotter.LabelCondition().text(), QStringLiteral("Zoom: 1.0x\n\nX-Y Scale: D-R"));
    EXPECT_FLOAT_EQ(plotter.pic().scale().left, -360);
    EXPECT_FLOAT_EQ(plotter.pic().scale().width, 720);

    const float width = plotter.pic().scale().width;
    plotter.picwheel(120);
    EXPECT_NEAR(plotter.pic().scale().width, 0.8 * width, 1e-3);
    EXPECT_EQ(plotter.zoomText(), QStringLiteral("Zoom: 1.2x"));
    plotter.picwheel(-120);
    EXPECT_NEAR(plotter.pic().scale().width, 0.96 * width, 1e-3);
}

TEST(PlotterWindow, AbortStopsAPlotWhoseSamplesFail)
{
    Plotting c;
    PlotterForm &plotter = c.plot(QStringLiteral("x"));
    plotter.Text1().setText(QStringLiteral("nothing(x)"));
    // The click on Abort arrives while the range pass listens after its failures.
    QTimer::singleShot(0, &plotter, [&plotter] {
        EXPECT_TRUE(plotter.busy());
        plotter.zoomFitAction();
    });
    plotter.zoomFitAction();
    EXPECT_FALSE(plotter.busy());
    EXPECT_EQ(plotter.LabelCondition().text(), QStringLiteral("\nAborted."));
}

TEST(PlotterWindow, ARunawayFunctionEndsThePlotAsAbortDoes)
{
    Plotting c;
    c.vlx.core().engine().evaluator().setTimeLimit(std::chrono::milliseconds(300));
    c.vlx.core().setInput(QStringLiteral("function spin(x){while(true){}}"));
    c.vlx.core().enter(Qt::ControlModifier);
    PlotterForm &plotter = c.plot(QStringLiteral("x"));
    plotter.Text1().setText(QStringLiteral("spin(x)"));
    plotter.zoomFitAction();
    EXPECT_FALSE(plotter.busy());
    EXPECT_EQ(plotter.LabelCondition().text(), QStringLiteral("\nAborted."));
    EXPECT_TRUE(c.dialogs->notes.isEmpty()) << "no error box";
    // The window goes on with the next function.
    plotter.Text1().setText(QStringLiteral("2x"));
    plotter.zoomFitAction();
    EXPECT_EQ(plotter.pic().captionLabel().text(), QStringLiteral("f(x)=2x"));
}

TEST(PlotterWindow, TheBoxesEmptyOnAClickAfterADoubleClickAndOnForeignText)
{
    Plotting c;
    PlotterForm &plotter = c.plot(QStringLiteral("x"));
    QLineEdit &box = plotter.TextL();
    box.setText(QStringLiteral("-2"));
    QTest::mouseDClick(&box, Qt::LeftButton);
    EXPECT_EQ(box.selectedText(), QStringLiteral("-2"));
    QTest::mouseClick(&box, Qt::LeftButton);
    EXPECT_TRUE(box.text().isEmpty()) << "a click within half a second of a double-click";

    box.setText(QStringLiteral("3"));
    QTest::mouseClick(&box, Qt::LeftButton);
    EXPECT_EQ(box.text(), QStringLiteral("3")) << "a plain click keeps the text";
    plotter.Text1().setText(QStringLiteral("x²"));
    QTest::mousePress(&plotter.Text1(), Qt::LeftButton);
    EXPECT_TRUE(plotter.Text1().text().isEmpty()) << "text outside ASCII goes at a press";
}

TEST(PlotterWindow, TheIntegralShowsTheAreaAndHatchesIt)
{
    Plotting c;
    PlotterForm &plotter = c.plot(QStringLiteral("x^2"));
    const struct
    {
        Plot::XyScale scale;
        const char *function;
        const char *lower;
        const char *upper;
        const char *area;
    } cases[] = {
        {Plot::XyScale::RR, "x^2", "0", "3", "Area: 9.00000"},
        {Plot::XyScale::RR, "x^2", "3", "0", "Area: -9.00000"}, // not swapped
        {Plot::XyScale::RR, "x^2", "2", "2", "Area: 0.00000"},
        {Plot::XyScale::DR, "sin(x)", "0", "180", "Area: 2.00000"},
    };
    for (const auto &c : cases) {
        plotter.Text1().setText(QString::fromUtf8(c.function));
        plotter.TextL().setText(QString::fromUtf8(c.lower));
        plotter.TextR().setText(QString::fromUtf8(c.upper));
        if (plotter.xyScale() != c.scale)
            plotter.chooseScale(c.scale);
        else
            plotter.zoomFitAction();
        plotter.TextL().setText(QString::fromUtf8(c.lower));
        plotter.TextR().setText(QString::fromUtf8(c.upper));
        plotter.integralAction();
        EXPECT_EQ(plotter.pic().integralLabel().text(), QString::fromUtf8(c.area)) << c.function << " " << c.lower;
        EXPECT_TRUE(plotter.pic().integralLabel().isVisibleTo(&plotter));
        EXPECT_EQ(plotter.TextL().text(), QString::fromUtf8(c.lower)) << "the limits stay as typed";
    }
}

TEST(PlotterWindow, TheSlopeReadoutFollowsThePointer)
{
    Plotting c;
    PlotterForm &plotter = c.plot(QStringLiteral("x^2"));
    plotter.pic().setScale({-5, 4, 10, -8}); // a view 10 wide: d = 0.01
    emit plotter.pic().moved(Qt::NoButton, {1, 1}, {});
    EXPECT_EQ(plotter.pic().slopeLabel().text(), QStringLiteral("Slope:2.01"));
    plotter.Text1().setText(QStringLiteral("sqrt(x)"));
    plotter.zoomFitAction();
    plotter.pic().setScale({-5, 4, 10, -8});
    emit plotter.pic().moved(Qt::NoButton, {-2, 0}, {});
    EXPECT_TRUE(plotter.pic().slopeLabel().text().isEmpty()) << "no value at -2: no readout";
}
