#include "catalog/history/Register.h"

#include "catalog/history/MatMove.h"
#include "catalog/history/MatRsv.h"
#include "kit/forms/FormRegistry.h"

void RegisterHistoryForms(FormRegistry &forms)
{
    forms.add(FormInfo::of<TfrmMatMove>(QStringLiteral("TfrmMatMove")));
    forms.add(FormInfo::of<TfrmMatRsv>(QStringLiteral("TfrmMatRsv")));
}
