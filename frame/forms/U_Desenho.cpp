// The design builders that need the frame's services.
#include "frame/forms/U_Desenho.h"

#include "frame/U_KORVA.h"
#include "platform/db/query.h"

namespace korva::desenho {

db::Query* ConsultaLista(ui::Component* dono, const std::string& nome, const std::string& sql,
                         std::unique_ptr<db::DataSource>& fonte) {
    db::Query* q = CriaConsulta(dono, nome);
    q->SQL.SetText(sql);
    fonte = std::make_unique<db::DataSource>(q);
    const std::string tabela = nome.rfind("Q_", 0) == 0 ? nome.substr(2) : nome;
    fonte->Name = "DS_" + tabela;
    return q;
}

db::Query* ConsultaGravavel(ui::Component* dono, const std::string& nome, const std::string& sql,
                            db::UpdateSql& gravacao, std::unique_ptr<db::DataSource>& fonte) {
    db::Query* q = ConsultaLista(dono, nome, sql, fonte);
    q->CachedUpdates = true;
    q->UpdateObject = &gravacao;
    return q;
}

void CamposRotulados(ui::Component* dono, ui::Control* pai, db::DataSource* fonte,
                     std::initializer_list<CampoComRotulo> linhas) {
    for (const CampoComRotulo& c : linhas) {
        Rotulo(dono, pai, c.nomeRotulo, c.rotulo, c.l, c.t);
        ui::DBEdit* e = Campo(dono, pai, c.nomeCampo, fonte, c.campo, c.l, c.t + c.acima, c.w);
        if (c.membro) *c.membro = e;
    }
}

void Pesquisas(ui::Component* dono, ui::Control* pai, db::DataSource* fonte, std::initializer_list<Pesquisa> linhas) {
    for (const Pesquisa& p : linhas) {
        ui::Label* rotulo = Rotulo(dono, pai, p.nomeRotulo, p.rotulo, p.l, p.t);
        if (p.membroRotulo) *p.membroRotulo = rotulo;
        const int t = p.t + p.acima;
        ui::DBEdit* codigo = Campo(dono, pai, p.nomeCodigo, fonte, p.campo, p.l, t, p.w);
        if (p.codigo) *p.codigo = codigo;
        ui::SpeedButton* botao = Botao(dono, pai, p.nomeBotao, "...", p.dica, p.l + p.w + 2, t - 1);
        if (p.botao) *p.botao = botao;
        if (!p.nomeDescricao) continue;
        ui::DBText* descricao = Texto(dono, pai, p.nomeDescricao, fonte, p.campoDescricao, p.ld, t + p.descida, p.wd);
        if (p.descricao) *p.descricao = descricao;
    }
}

}  // namespace korva::desenho
