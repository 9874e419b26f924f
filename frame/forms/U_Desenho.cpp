// The design builders that need the frame's services.
#include "frame/forms/U_Desenho.h"

#include "frame/U_KORVA.h"
#include "platform/db/query.h"

namespace korva::desenho {

db::Query* ConsultaGravavel(ui::Component* dono, const std::string& nome, const std::string& sql,
                            db::UpdateSql& gravacao, std::unique_ptr<db::DataSource>& fonte) {
    db::Query* q = CriaConsulta(dono, nome);
    q->SQL.SetText(sql);
    q->CachedUpdates = true;
    q->UpdateObject = &gravacao;
    fonte = std::make_unique<db::DataSource>(q);
    const std::string tabela = nome.rfind("Q_", 0) == 0 ? nome.substr(2) : nome;
    fonte->Name = "DS_" + tabela;
    return q;
}

}  // namespace korva::desenho
