// TF_eDoc: the CT-e issuer setter and the operation log of the screen's
// document operations.
#include <memory>
#include <string>

#include "edoc/manager/U_eDoc.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

namespace korva {

void TF_eDoc::parametroControleCTe(double vEmitente_CTe) {
  FEmitente_CTe = vEmitente_CTe;
}

void TF_eDoc::Registra_Log_Retorno(const std::string &form,
                                   const std::string &action,
                                   const std::string &obs) {
  db::Query q("Data_Base");
  // Inside a transaction someone else owns the row joins it: the block's
  // commit would end that owner's work too.
  db::Database *base = q.GetDatabase();
  const bool alheia = base && base->InTransaction();
  q.SQL.BeginUpdate();
  q.SQL.Add("begin");
  q.SQL.Add(" begin");
  q.SQL.Add("  insert into KORVA.LOG_KORVA (USUARIO, DATA, FORM, ACTION, "
            "OBSERVACAO)");
  q.SQL.Add("    values (USER, sysdate, :form, :action, :obs);");
  if (!alheia)
    q.SQL.Add("  commit;");
  // The log never stops the operation it records.
  q.SQL.Add(" EXCEPTION WHEN others THEN");
  q.SQL.Add("   null;");
  q.SQL.Add(" end;");
  q.SQL.Add("end;");
  q.SQL.EndUpdate();
  q.ParamByName("form").SetAsString(form);
  q.ParamByName("action").SetAsString(action);
  q.ParamByName("obs").SetAsString(obs);
  q.ExecSQL();
}

} // namespace korva
