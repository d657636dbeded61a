/*
 * Tests the text ErrorReport builds, its replaceable presenter, and the guarded helpers that catch
 * exceptions and report them. Each test installs its own presenter with setPresenter, which
 * returns the one it replaced, and puts that one back at the end so later tests see the original.
 */
#include "common/ErrorReport.h"

#include "QtPrinting.h"

#include <QStringList>

#include <gtest/gtest.h>

TEST(ErrorReport, NamesThePlaceAndTheFailureAndGoesToThePresenter)
{
    // The expected text is the place, a fixed sentence, a carriage return, the failure, and a
    // closing carriage return; report() is then checked to show exactly this text.
    EXPECT_EQ(ErrorReport::reportText(u"frm_cal:check_sys_command", u"division failed"),
              QStringLiteral("frm_cal:check_sys_command控制下的錯誤，將終止執行。\rdivision failed\r"));

    QString shownTitle;
    QString shownText;
    // The lambda captures the two locals by reference, so it must be replaced before the test
    // returns.
    const ErrorReport::Presenter previous = ErrorReport::setPresenter([&](const QString &title, const QString &text) {
        shownTitle = title;
        shownText = text;
    });
    ErrorReport::report(u"VLX_Class:ActivateVLX", u"no table");
    EXPECT_EQ(shownTitle, QStringLiteral("Vorlin"));
    EXPECT_EQ(shownText, ErrorReport::reportText(u"VLX_Class:ActivateVLX", u"no table"));

    // A presenter that throws stands for a display that cannot be used; report must keep that
    // exception from escaping.
    ErrorReport::setPresenter([](const QString &, const QString &) { throw std::runtime_error("no display"); });
    EXPECT_NO_THROW(ErrorReport::report(u"frm_cal:Form_Load", u"x")) << "a failing presenter falls back";
    ErrorReport::setPresenter(previous);
}

TEST(ErrorReport, GuardedWorkReportsWhatItThrowsAndGoesOn)
{
    QStringList shown;
    const ErrorReport::Presenter previous =
        ErrorReport::setPresenter([&](const QString &, const QString &text) { shown << text; });

    int ran = 0;
    // guarded returns true when the work finishes and false when it throws, showing the
    // exception's what() text under the given place.
    EXPECT_TRUE(ErrorReport::guarded(u"frm_plt:plt_ZoomFit_Click", [&] { ++ran; }));
    EXPECT_FALSE(ErrorReport::guarded(u"frm_plt:plt_ZoomFit_Click", [] { throw std::runtime_error("disk full"); }));
    // guardedOr returns the work's value, or the fallback 7 when the work throws; successful calls
    // show nothing, so shown ends with just the two failures in order.
    EXPECT_EQ(ErrorReport::guardedOr(u"VLX_Class:getLeft", 7, [] { return 3; }), 3);
    EXPECT_EQ(ErrorReport::guardedOr(u"VLX_Class:getLeft", 7, []() -> int { throw std::runtime_error("gone"); }), 7);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(shown, QStringList({ErrorReport::reportText(u"frm_plt:plt_ZoomFit_Click", u"disk full"),
                                  ErrorReport::reportText(u"VLX_Class:getLeft", u"gone")}));
    ErrorReport::setPresenter(previous);
}
