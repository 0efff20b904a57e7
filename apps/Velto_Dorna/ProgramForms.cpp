/*
 * Fills the registry passed in by handing it to each subsystem's register function in turn; the
 * client's main does this with Forms() before the program starts, and the command walk test does
 * it in each SetUp.
 */
#include "apps/Velto_Dorna/ProgramForms.h"

#include "admin/Register.h"
#include "admin/tools/Register.h"
#include "catalog/Register.h"
#include "documents/Register.h"
#include "exchange/Register.h"
#include "finance/Register.h"
#include "partners/Register.h"
#include "refbooks/Register.h"
#include "sales/Register.h"
#include "shell/settings/Register.h"

void RegisterProgramForms(FormRegistry &forms)
{
    RegisterSettingsForms(forms);
    RegisterRefbookForms(forms);
    RegisterCatalogForms(forms);
    RegisterPartnerForms(forms);
    RegisterDocumentForms(forms);
    RegisterSalesForms(forms);
    RegisterFinanceForms(forms);
    RegisterExchangeForms(forms);
    RegisterAdminForms(forms);
    RegisterAdminToolForms(forms);
}
