/*
 * Copies values between the main form's widgets and the event and app drafts, in both directions,
 * one field per widget, and touches nothing else.
 */
#include "forminputs.h"

EventDraft readEventInputs(const Ui::TForm1 &form)
{
    EventDraft draft;
    // The trigger kind is the current tab's data, not its index, so the tabs may stand in any
    // order.
    draft.kind = TriggerKind(
        form.pagesTrigger->tabBar()->tabData(form.pagesTrigger->currentIndex()).toInt());
    draft.speedText = form.edSpeed->text();
    draft.speedReverse = form.cbSpeedReverse->isChecked();
    draft.timerSecText = form.edTimerSec->text();
    draft.moveMode = form.cbMoveMode->isChecked();
    draft.latText = form.edLat->text();
    draft.lonText = form.edLon->text();
    draft.radiusText = form.edRadius->text();
    draft.locationReverse = form.cbLocationReverse->isChecked();
    draft.powerOut = form.cbPowerOut->isChecked();
    draft.programOut = form.cbProgramOut->isChecked();
    draft.phraseText = form.edPhrase->text();
    draft.packageText = form.edApp->currentText();
    // The action is kept as the combo box's row, which is -1 when none is chosen.
    draft.actionRow = form.edApiActionID->currentIndex();
    draft.titleText = form.edTitle->text();
    return draft;
}

AppDraft readAppInputs(const Ui::TForm1 &form)
{
    return {form.edAppTitle->text(), form.edAppPackage->text(), form.edAppClass->text(),
            form.edAppIcon->currentText()};
}

void fillEventInputs(Ui::TForm1 &form, const EventDraft &draft)
{
    // Selects the tab whose data matches the kind; when no tab matches, the current tab stays as
    // it was.
    for (int i = 0; i < form.pagesTrigger->count(); ++i) {
        if (form.pagesTrigger->tabBar()->tabData(i).toInt() == int(draft.kind))
            form.pagesTrigger->setCurrentIndex(i);
    }
    form.edSpeed->setText(draft.speedText);
    form.cbSpeedReverse->setChecked(draft.speedReverse);
    form.edTimerSec->setText(draft.timerSecText);
    form.cbMoveMode->setChecked(draft.moveMode);
    form.edLat->setText(draft.latText);
    form.edLon->setText(draft.lonText);
    form.edRadius->setText(draft.radiusText);
    form.cbLocationReverse->setChecked(draft.locationReverse);
    form.cbPowerOut->setChecked(draft.powerOut);
    form.cbProgramOut->setChecked(draft.programOut);
    form.edPhrase->setText(draft.phraseText);
    // Clearing the selection first keeps no list entry chosen behind the text put in its place.
    form.edApp->setCurrentIndex(-1);
    form.edApp->setEditText(draft.packageText);
    form.edApiActionID->setCurrentIndex(draft.actionRow);
    form.edTitle->setText(draft.titleText);
    // The actions' tab in front shows what the rule does: the phrase, else its first action.
    int actions = 0;
    // Tab 0 is shown when a phrase is set or there is no action; otherwise tab 1 for a package,
    // else tab 2 for an action row. Row 0 counts as no action: with an empty phrase and package,
    // row 3 gives 2 and row 0 gives 0.
    if (draft.phraseText.isEmpty() && (!draft.packageText.isEmpty() || draft.actionRow > 0))
        actions = draft.packageText.isEmpty() ? 2 : 1;
    form.pagesActions->setCurrentIndex(actions);
}

void fillAppInputs(Ui::TForm1 &form, const AppDraft &draft)
{
    form.edAppTitle->setText(draft.title);
    form.edAppPackage->setText(draft.package);
    form.edAppClass->setText(draft.className);
    form.edAppIcon->setCurrentIndex(-1);
    form.edAppIcon->setEditText(draft.icon);
}
