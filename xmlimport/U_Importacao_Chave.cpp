#include "xmlimport/U_Importacao_Chave.h"

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/rtl/exception.h"

namespace korva {

void ReservaChaveImportacao(db::Database& base, const rtl::Variant& empresa, const std::string& chave) {
    if (chave.empty()) return;
    {
        // A colleague's import of a large document may take a while: wait
        // for it rather than fail at the session's usual wait.
        db::Query trava;
        trava.SetDatabase(&base);
        trava.SQL.Add(
            "SELECT CODIGO_EMPRESA FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA\n"
            "   FOR UPDATE WAIT 30");
        trava.ParamByName("EMPRESA").Value = empresa;
        trava.Open();
    }
    db::Query existe;
    existe.SetDatabase(&base);
    existe.SQL.Add("SELECT 1 FROM KORVA_MAT.NOTA_ENTRADA WHERE CHAVE_ACESSO_NFE = :CHAVE AND CODIGO_EMPRESA = :EMPRESA");
    existe.ParamByName("CHAVE").SetAsString(chave);
    existe.ParamByName("EMPRESA").Value = empresa;
    existe.Open();
    // The same document imported twice would pay the supplier twice.
    if (!existe.IsEmpty()) throw rtl::Exception("Uma nota de entrada com esta chave de acesso já existe cadastrada no sistema");
}

}  // namespace korva
