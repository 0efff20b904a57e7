/*
 * Keeps the session's current own enterprise in step with the default one stored on the server,
 * and gathers the requisites that documents print. GetCurrentEnt reads the default and loads it
 * into the data module, while MakeDefaultEnt changes it on the server first and then loads it. The
 * data module may be absent, in which case the server work still runs and only the local update is
 * skipped.
 */
#include "core/session/OwnEnterprise.h"

#include "common/Trace.h"
#include "core/data/ProviderCalls.h"
#include "core/data/dnClientDataSet.h"
#include "core/objects/vtKAgent.h"
#include "core/session/ClientData.h"
#include "core/session/SessionProfile.h"

namespace {

bool ownEntTrace = false;
const int OwnEntUnit = RegisterUnit(QStringLiteral("OwnEnterprise"), ownEntTrace,
                                    QStringLiteral("the own enterprises of the session"));

// Turns true once GetCurrentEnt finds an id above 0; nothing here sets it back to false.
bool entDefined = false;

} // namespace

bool EntDefined()
{
    return entDefined;
}

void MakeDefaultEnt(TdnSocketConnection &connection, int kaID)
{
    TDEBUG_SCOPE(ownEntTrace, OwnEntUnit, "OwnEnterprise.MakeDefaultEnt");
    // The first call clears the default mark everywhere and the second sets it on one enterprise,
    // so both must succeed together or no default would remain. If either throws, the load below
    // is not reached and the current enterprise stays as it was.
    RunInTransaction(connection, [&] {
        ExecuteProvider(connection, QStringLiteral("pKAgent_SetDefAll"), {});
        ExecuteProvider(connection, QStringLiteral("pKAgent_SetDef"),
                        {{QStringLiteral("kaid"), kaID}, {QStringLiteral("def"), 1}});
    });
    if (TdmData *data = dmData())
        data->CurrentEnt().Load(kaID);
}

void RefreshEnts()
{
    TDEBUG_SCOPE(ownEntTrace, OwnEntUnit, "OwnEnterprise.RefreshEnts");
    if (TdmData *data = dmData())
        DSRefresh(&data->cdsEnt(), QStringLiteral("kaid"), 0, true);
}

int GetCurrentEnt(TdnSocketConnection &connection)
{
    TDEBUG_SCOPE(ownEntTrace, OwnEntUnit, "OwnEnterprise.GetCurrentEnt");
    const std::unique_ptr<TdnClientDataSet> found =
        OpenProvider(connection, QStringLiteral("pKAgent_GetDefEnt"), {});
    const int kaID = found->isEmpty() ? 0 : found->fieldByName(u"kaid")->asInteger();
    if (TdmData *data = dmData()) {
        TvtKAgent &current = data->CurrentEnt();
        // An enterprise that already has a connection keeps it; the first call supplies one before
        // Load needs it.
        if (!current.RemoteServer())
            current.SetRemoteServer(&connection);
        current.Load(kaID);
        if (data->cdsEnt().isActive())
            data->cdsEnt().locate(QStringLiteral("kaid"), {kaID});
    }
    if (kaID > 0)
        entDefined = true;
    return kaID;
}

EntRequisites EntRequisitesOf(const TvtKAgent &ent)
{
    const TvtKAgent::Values &values = ent.values();
    const TdnClientDataSet *accounts = ent.Accounts();
    // Without an open, non-empty account list the four bank fields come out as empty strings and
    // the rest is still filled.
    const bool hasAccount = accounts && accounts->isActive() && !accounts->isEmpty();
    const auto accountField = [&](QStringView field) {
        return hasAccount ? accounts->fieldByName(field)->asString() : QString();
    };
    // Designated initializers must keep the order in which EntRequisites declares its members.
    return {.ShortName = values.name,
            .FullName = values.fullname,
            .Address = ent.GetAddressText(),
            .AccountNumber = accountField(u"accnum"),
            .BankCode = accountField(u"mfo"),
            .CorrAccount = accountField(u"coracc"),
            .BankName = accountField(u"name"),
            .Phone = values.phone,
            .TaxNumber = values.inn,
            .OKPO = values.okpo,
            .KPP = values.kpp,
            .CertNum = values.certnum,
            .VATPayer = values.ndspayer};
}

EntRequisites DocumentEntRequisites(TdnSocketConnection &connection, std::optional<int> entid)
{
    // No id, 0 or a negative id is answered from the profile without asking the server.
    if (!entid || *entid <= 0)
        return Profile().CurrentEntInfo;
    TvtKAgent ent;
    ent.SetRemoteServer(&connection);
    // EntRequisitesOf reads neither contracts nor persons, so both are switched off before Load.
    // The local object leaves the session's current enterprise untouched.
    ent.setLoadContracts(false);
    ent.setLoadPersons(false);
    ent.Load(*entid);
    return EntRequisitesOf(ent);
}
