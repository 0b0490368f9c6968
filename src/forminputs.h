#pragma once

#include "rules/appline.h"
#include "rules/eventline.h"

#include "ui_main.h"

// The form's inputs as drafts, and drafts put into the inputs, without refreshing anything.
EventDraft readEventInputs(const Ui::TForm1 &form);
AppDraft readAppInputs(const Ui::TForm1 &form);
void fillEventInputs(Ui::TForm1 &form, const EventDraft &draft);
void fillAppInputs(Ui::TForm1 &form, const AppDraft &draft);
