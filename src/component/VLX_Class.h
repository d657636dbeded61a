#pragma once

#include "core/CalculatorCore.h"
#include "core/CalculatorSettings.h"
#include "common/LanguageChoice.h"

#include <QObject>
#include <QVariantMap>
#include <QPointer>
#include <QString>

#include <memory>

class BackgroundForm;
class CalculatorForm;
class IstForm;
class Dialogs;
class SoundPlayer;

// The calculator component as a host sees it: settings as properties, and the
// methods that activate, lay out and deactivate it. Members follow the order of
// the component's interface (1 LinkAccess ... 8 VLXupdateURL, 9-21 the methods,
// 22 Left ... 84 DatabasePassWord). A host reaches them late-bound through the
// meta-object, or directly when it links the component.
class VLX_Class : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString LinkAccess READ getLinkAccess WRITE setLinkAccess)
    Q_PROPERTY(bool AutoOutputAfterInput READ getAutoOutputAfterInput WRITE setAutoOutputAfterInput)
    Q_PROPERTY(bool ProgramingMode READ getProgramingMode WRITE setProgramingMode)
    Q_PROPERTY(QObject * DataCombine READ getDataCombine WRITE setDataCombine)
    Q_PROPERTY(double DataOutput READ getDataOutput WRITE setDataOutput)
    Q_PROPERTY(bool DataOutputTrigger READ getDataOutputTrigger WRITE setDataOutputTrigger)
    Q_PROPERTY(QObject * MainControlForm READ getMainControlForm WRITE setMainControlForm)
    Q_PROPERTY(QString VLXupdateURL READ getVLXupdateURL WRITE setVLXupdateURL)
    Q_PROPERTY(float Left READ getLeft WRITE setLeft)
    Q_PROPERTY(float Top READ getTop WRITE setTop)
    Q_PROPERTY(float Width READ getWidth WRITE setWidth)
    Q_PROPERTY(float WidthMax READ getWidthMax WRITE setWidthMax)
    Q_PROPERTY(float WidthMin READ getWidthMin WRITE setWidthMin)
    Q_PROPERTY(float Height READ getHeight WRITE setHeight)
    Q_PROPERTY(float HeightMax READ getHeightMax WRITE setHeightMax)
    Q_PROPERTY(float HeightMin READ getHeightMin WRITE setHeightMin)
    Q_PROPERTY(float Margin READ getMargin WRITE setMargin)
    Q_PROPERTY(float BackColor READ getBackColor WRITE setBackColor)
    Q_PROPERTY(bool Visible READ getVisible WRITE setVisible)
    Q_PROPERTY(bool SharpOut READ getSharpOut WRITE setSharpOut)
    Q_PROPERTY(bool ExpandList READ getExpandList WRITE setExpandList)
    Q_PROPERTY(QString FontNameInputArea READ getFontNameInputArea WRITE setFontNameInputArea)
    Q_PROPERTY(bool FontBoldInputArea READ getFontBoldInputArea WRITE setFontBoldInputArea)
    Q_PROPERTY(bool FontItalicInputArea READ getFontItalicInputArea WRITE setFontItalicInputArea)
    Q_PROPERTY(qint16 FontSizeInputArea READ getFontSizeInputArea WRITE setFontSizeInputArea)
    Q_PROPERTY(float FontColorInputAreaUsing READ getFontColorInputAreaUsing WRITE setFontColorInputAreaUsing)
    Q_PROPERTY(float FontColorInputAreaNotUsing READ getFontColorInputAreaNotUsing WRITE setFontColorInputAreaNotUsing)
    Q_PROPERTY(float BackColorInputAreaUsing READ getBackColorInputAreaUsing WRITE setBackColorInputAreaUsing)
    Q_PROPERTY(float BackColorInputAreaNotUsing READ getBackColorInputAreaNotUsing WRITE setBackColorInputAreaNotUsing)
    Q_PROPERTY(QString FontNameDisplay READ getFontNameDisplay WRITE setFontNameDisplay)
    Q_PROPERTY(bool FontBoldDisplay READ getFontBoldDisplay WRITE setFontBoldDisplay)
    Q_PROPERTY(bool FontItalicDisplay READ getFontItalicDisplay WRITE setFontItalicDisplay)
    Q_PROPERTY(qint16 FontSizeDisplay READ getFontSizeDisplay WRITE setFontSizeDisplay)
    Q_PROPERTY(float FontColorDisplay READ getFontColorDisplay WRITE setFontColorDisplay)
    Q_PROPERTY(float HeightInputAndDisplay READ getHeightInputAndDisplay WRITE setHeightInputAndDisplay)
    Q_PROPERTY(QString FilePathHistory READ getFilePathHistory WRITE setFilePathHistory)
    Q_PROPERTY(QString FilePathIST READ getFilePathIST WRITE setFilePathIST)
    Q_PROPERTY(qint32 CountMaxHistory READ getCountMaxHistory WRITE setCountMaxHistory)
    Q_PROPERTY(QString FilePathLanguageDB READ getFilePathLanguageDB WRITE setFilePathLanguageDB)
    Q_PROPERTY(QString FilePathSoundSharpout READ getFilePathSoundSharpout WRITE setFilePathSoundSharpout)
    Q_PROPERTY(QString FilePathSoundExpand READ getFilePathSoundExpand WRITE setFilePathSoundExpand)
    Q_PROPERTY(QString FilePathSoundKeydown READ getFilePathSoundKeydown WRITE setFilePathSoundKeydown)
    Q_PROPERTY(QString FilePathSoundDatacopied READ getFilePathSoundDatacopied WRITE setFilePathSoundDatacopied)
    Q_PROPERTY(QString FilePathSoundDatapasted READ getFilePathSoundDatapasted WRITE setFilePathSoundDatapasted)
    Q_PROPERTY(QString FilePathSoundOutput READ getFilePathSoundOutput WRITE setFilePathSoundOutput)
    Q_PROPERTY(QString FilePathSoundInput READ getFilePathSoundInput WRITE setFilePathSoundInput)
    Q_PROPERTY(QString FilePathSoundProgramEmbedded READ getFilePathSoundProgramEmbedded WRITE setFilePathSoundProgramEmbedded)
    Q_PROPERTY(QString FilePathSoundGotFocus READ getFilePathSoundGotFocus WRITE setFilePathSoundGotFocus)
    Q_PROPERTY(QString FilePathSoundAlert READ getFilePathSoundAlert WRITE setFilePathSoundAlert)
    Q_PROPERTY(QString FilePathSoundLoad READ getFilePathSoundLoad WRITE setFilePathSoundLoad)
    Q_PROPERTY(QString FilePathSoundClear READ getFilePathSoundClear WRITE setFilePathSoundClear)
    Q_PROPERTY(QString FilePathFxPlotted READ getFilePathFxPlotted WRITE setFilePathFxPlotted)
    Q_PROPERTY(bool SoundEffects READ getSoundEffects WRITE setSoundEffects)
    Q_PROPERTY(QString SoftwareVersion READ getSoftwareVersion CONSTANT)
    Q_PROPERTY(QString SoftwareTitle READ getSoftwareTitle WRITE setSoftwareTitle)
    Q_PROPERTY(QString SoftwareURL READ getSoftwareURL WRITE setSoftwareURL)
    Q_PROPERTY(QString DegreeMode READ getDegreeMode WRITE setDegreeMode)
    Q_PROPERTY(bool ExpandListAsWheeling READ getExpandListAsWheeling WRITE setExpandListAsWheeling)
    Q_PROPERTY(bool ExpandListAsErrors READ getExpandListAsErrors WRITE setExpandListAsErrors)
    Q_PROPERTY(qint16 TimeToRetractList READ getTimeToRetractList WRITE setTimeToRetractList)
    Q_PROPERTY(qint16 TimeToSharpBack READ getTimeToSharpBack WRITE setTimeToSharpBack)
    Q_PROPERTY(qint16 ZOrder READ getZOrder WRITE setZOrder)
    Q_PROPERTY(double DataInput READ getDataInput WRITE setDataInput)
    Q_PROPERTY(bool Movable READ getMovable WRITE setMovable)
    Q_PROPERTY(bool DraggingNow READ getDraggingNow)
    Q_PROPERTY(bool Enabled READ getEnabled WRITE setEnabled)
    Q_PROPERTY(QString Mode READ getMode WRITE setMode)
    Q_PROPERTY(qint16 Digits READ getDigits WRITE setDigits)
    Q_PROPERTY(bool EngineeringSymbolAnalysis READ getEngineeringSymbolAnalysis WRITE setEngineeringSymbolAnalysis)
    Q_PROPERTY(bool State READ getState)
    Q_PROPERTY(QString DatabasePassWord READ getDatabasePassWord WRITE setDatabasePassWord)

public:
    explicit VLX_Class(QObject *parent = nullptr);
    ~VLX_Class() override;

    Q_INVOKABLE void ActivateVLX();
    Q_INVOKABLE void DeactivateVLX();
    Q_INVOKABLE void RefreshISTvar();
    Q_INVOKABLE void OpenIST(bool IsLastOneEnsuredVisible);
    Q_INVOKABLE void LoadIST();
    Q_INVOKABLE void SaveIST();
    Q_INVOKABLE void SharpOutNow();
    Q_INVOKABLE void RefreshForeground();
    Q_INVOKABLE void RefreshBackground();
    Q_INVOKABLE void Refresh();
    Q_INVOKABLE void SetFocus();
    Q_INVOKABLE void ResetMemory();
    Q_INVOKABLE void Reset_ori();
    // For programs that drive the calculator: `line` typed into the input line
    // and Enter pressed. Gives "text", what the input line then shows, and
    // "failure", the warning of a line that failed (empty otherwise).
    Q_INVOKABLE QVariantMap EvaluateLine(const QString &line);
    // Enter pressed on what the input line shows; with Shift it plots.
    Q_INVOKABLE void EnterInput(bool shift);
    // The last result, for programs that drive the calculator.
    Q_INVOKABLE double LastResult() const;

    QString getLinkAccess() const;
    void setLinkAccess(const QString &value);
    bool getAutoOutputAfterInput() const;
    void setAutoOutputAfterInput(bool value);
    bool getProgramingMode() const;
    void setProgramingMode(bool value);
    QObject * getDataCombine() const;
    void setDataCombine(QObject * value);
    double getDataOutput() const;
    void setDataOutput(double value);
    bool getDataOutputTrigger() const;
    void setDataOutputTrigger(bool value);
    QObject * getMainControlForm() const;
    void setMainControlForm(QObject * value);
    QString getVLXupdateURL() const;
    void setVLXupdateURL(const QString &value);
    float getLeft() const;

    float getTop() const;

    float getWidth() const;
    void setWidth(float value);
    float getWidthMax() const;
    void setWidthMax(float value);
    float getWidthMin() const;
    void setWidthMin(float value);
    float getHeight() const;
    void setHeight(float value);
    float getHeightMax() const;
    void setHeightMax(float value);
    float getHeightMin() const;
    void setHeightMin(float value);
    float getMargin() const;
    void setMargin(float value);
    float getBackColor() const;
    void setBackColor(float value);
    bool getVisible() const;

    bool getSharpOut() const;
    void setSharpOut(bool value);
    bool getExpandList() const;
    void setExpandList(bool value);
    QString getFontNameInputArea() const;
    void setFontNameInputArea(const QString &value);
    bool getFontBoldInputArea() const;
    void setFontBoldInputArea(bool value);
    bool getFontItalicInputArea() const;
    void setFontItalicInputArea(bool value);
    qint16 getFontSizeInputArea() const;
    void setFontSizeInputArea(qint16 value);
    float getFontColorInputAreaUsing() const;
    void setFontColorInputAreaUsing(float value);
    float getFontColorInputAreaNotUsing() const;
    void setFontColorInputAreaNotUsing(float value);
    float getBackColorInputAreaUsing() const;
    void setBackColorInputAreaUsing(float value);
    float getBackColorInputAreaNotUsing() const;
    void setBackColorInputAreaNotUsing(float value);
    QString getFontNameDisplay() const;
    void setFontNameDisplay(const QString &value);
    bool getFontBoldDisplay() const;
    void setFontBoldDisplay(bool value);
    bool getFontItalicDisplay() const;
    void setFontItalicDisplay(bool value);
    qint16 getFontSizeDisplay() const;
    void setFontSizeDisplay(qint16 value);
    float getFontColorDisplay() const;
    void setFontColorDisplay(float value);
    float getHeightInputAndDisplay() const;
    void setHeightInputAndDisplay(float value);
    QString getFilePathHistory() const;
    void setFilePathHistory(const QString &value);
    QString getFilePathIST() const;
    void setFilePathIST(const QString &value);
    qint32 getCountMaxHistory() const;
    void setCountMaxHistory(qint32 value);
    QString getFilePathLanguageDB() const;
    void setFilePathLanguageDB(const QString &value);
    QString getFilePathSoundSharpout() const { return settings_.sound_path[0]; }
    void setFilePathSoundSharpout(const QString &path) { settings_.sound_path[0] = path; }
    QString getFilePathSoundExpand() const { return settings_.sound_path[1]; }
    void setFilePathSoundExpand(const QString &path) { settings_.sound_path[1] = path; }
    QString getFilePathSoundKeydown() const { return settings_.sound_path[2]; }
    void setFilePathSoundKeydown(const QString &path) { settings_.sound_path[2] = path; }
    QString getFilePathSoundDatacopied() const { return settings_.sound_path[3]; }
    void setFilePathSoundDatacopied(const QString &path) { settings_.sound_path[3] = path; }
    QString getFilePathSoundDatapasted() const { return settings_.sound_path[4]; }
    void setFilePathSoundDatapasted(const QString &path) { settings_.sound_path[4] = path; }
    QString getFilePathSoundOutput() const { return settings_.sound_path[5]; }
    void setFilePathSoundOutput(const QString &path) { settings_.sound_path[5] = path; }
    QString getFilePathSoundInput() const { return settings_.sound_path[6]; }
    void setFilePathSoundInput(const QString &path) { settings_.sound_path[6] = path; }
    QString getFilePathSoundProgramEmbedded() const { return settings_.sound_path[7]; }
    void setFilePathSoundProgramEmbedded(const QString &path) { settings_.sound_path[7] = path; }
    QString getFilePathSoundGotFocus() const { return settings_.sound_path[8]; }
    void setFilePathSoundGotFocus(const QString &path) { settings_.sound_path[8] = path; }
    QString getFilePathSoundAlert() const { return settings_.sound_path[9]; }
    void setFilePathSoundAlert(const QString &path) { settings_.sound_path[9] = path; }
    QString getFilePathSoundLoad() const { return settings_.sound_path[10]; }
    void setFilePathSoundLoad(const QString &path) { settings_.sound_path[10] = path; }
    QString getFilePathSoundClear() const { return settings_.sound_path[11]; }
    void setFilePathSoundClear(const QString &path) { settings_.sound_path[11] = path; }
    QString getFilePathFxPlotted() const { return settings_.sound_path[12]; }
    void setFilePathFxPlotted(const QString &path) { settings_.sound_path[12] = path; }
    bool getSoundEffects() const;
    void setSoundEffects(bool value);
    QString getSoftwareVersion() const;
    QString getSoftwareTitle() const;
    void setSoftwareTitle(const QString &value);
    QString getSoftwareURL() const;
    void setSoftwareURL(const QString &value);
    QString getDegreeMode() const;
    void setDegreeMode(const QString &value);
    bool getExpandListAsWheeling() const;
    void setExpandListAsWheeling(bool value);
    bool getExpandListAsErrors() const;
    void setExpandListAsErrors(bool value);
    qint16 getTimeToRetractList() const;
    void setTimeToRetractList(qint16 value);
    qint16 getTimeToSharpBack() const;
    void setTimeToSharpBack(qint16 value);
    qint16 getZOrder() const;
    void setZOrder(qint16 value);
    double getDataInput() const;
    void setDataInput(double value);
    bool getMovable() const;
    void setMovable(bool value);
    bool getDraggingNow() const;
    bool getEnabled() const;
    void setEnabled(bool value);
    QString getMode() const;
    void setMode(const QString &value);
    qint16 getDigits() const;
    void setDigits(qint16 value);
    bool getEngineeringSymbolAnalysis() const;
    void setEngineeringSymbolAnalysis(bool value);
    bool getState() const;
    QString getDatabasePassWord() const;
    void setDatabasePassWord(const QString &value);

    void setLeft(float value);
    void setTop(float value);
    void setVisible(bool value);

    // Seams for tests and hosts that bring their own sound or dialogs.
    void setSoundPlayer(std::unique_ptr<SoundPlayer> player);
    void setDialogs(std::unique_ptr<Dialogs> dialogs);

    // The two access strings a host may hand over; built in, overridable in the
    // settings store (brindlework\component: StandaloneAccess, OtherHostAccess).
    static QString defaultStandaloneAccess();
    static QString defaultOtherHostAccess();

    CalculatorCore &core() { return core_; }
    CalculatorForm *frm_cal() { return form_.get(); }
    // Puts the calculator and its background where the z-order setting asks
    // again: in front, or at the bottom.
    void restack();
    // The start-up table's editor, once opened.
    IstForm *frm_ist() { return ist_.get(); }
    BackgroundForm *frm_bg() { return background_.get(); }
    const CalculatorSettings &settings() const { return settings_; }
    const QString &LStr() const { return versionSuffix_; }

private:
    bool accessPasses() const;
    bool active() const { return state_; }
    void loadCalculatorWindow();
    void applyZOrder();

    CalculatorCore core_;
    CalculatorSettings &settings_ = core_.settings(); // every setting lives in the core
    std::unique_ptr<SoundPlayer> player_;
    std::unique_ptr<Dialogs> dialogs_;
    std::unique_ptr<CalculatorForm> form_;
    std::unique_ptr<BackgroundForm> background_;
    std::unique_ptr<IstForm> ist_;

    QString linkAccess_;
    QString standaloneAccess_;
    QString otherHostAccess_;
    bool programingMode_ = false;
    QPointer<QObject> mainControlForm_;
    QString updateUrl_;
    bool hostIsStandalone_ = false;
    bool state_ = false;
    // The history was read when the window loaded; only then may deactivation
    // write it back, or a failed load would replace the file with an empty list.
    bool historyLoaded_ = false;
    bool visibleFlag_ = false;
    float storedLeft_ = 0;
    float storedTop_ = 0;
    QString versionSuffix_;
};
