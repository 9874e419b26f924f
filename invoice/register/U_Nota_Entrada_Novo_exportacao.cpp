// The register's command that opens the XML export dialog (see the header).
#include "invoice/register/U_Nota_Entrada_Novo_exportacao.h"

#include <memory>

#include "frame/U_KORVA.h"
#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "platform/db/query.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/ui/forms.h"

namespace korva {

namespace {

CriaExportacaoXml& Fabrica() {
    static CriaExportacaoXml fabrica;
    return fabrica;
}

// The dialog's form goes with the command, however it ends.
struct FormularioDoComando {
    ui::Form* form;
    ~FormularioDoComando() {
        if (form) form->Free();
    }
};

}  // namespace

void RegistraExportacaoXml(CriaExportacaoXml cria) { Fabrica() = std::move(cria); }

void AbreExportacaoXml(TF_Nota_Entrada_Novo& registro) {
    if (!Fabrica()) throw rtl::Exception("A exportação de XML não está disponível nesta versão da biblioteca.");
    IExportacaoXml* dialogo = Fabrica()(&registro);
    FormularioDoComando dono{&dialogo->Formulario()};
    const rtl::TDateTime hoje = rtl::DateOf(DataHoraServidor());
    dialogo->PeriodoInicial()->Date = hoje;
    dialogo->PeriodoFinal()->Date = hoje;
    dialogo->AtualizaDados();
    const std::pair<char, ui::CheckBox*> legendas[] = {
        {'A', registro.CkbAbertas},    {'V', registro.CkbAdvertencia}, {'D', registro.CkbDivergentes},
        {'C', registro.CkbCanceladas}, {'R', registro.CkbDenegadas},   {'F', registro.CkbFechadas},
    };
    for (const auto& [letra, caixa] : legendas)
        if (ui::Label* l = dialogo->LegendaSituacao(letra)) l->Font.Color = caixa->Font.Color();

    db::Query* notas = dialogo->NotasEntrada();
    auto formata = [&](const char* campo, const std::string& formato) {
        if (db::Field* f = notas->FindField(campo)) f->DisplayFormat = formato;
    };
    if (registro.Q_ConfigKorva->Active() &&
        registro.Q_ConfigKorva->FieldByName("CODIGO_PAIS_EMPRESA").AsInteger() == 5860 &&
        registro.Q_NotaEntradaParametro->Active()) {
        const std::string mascara = registro.Q_NotaEntradaParametro->FieldByName("MASCARA_NUMERO_DOCUMENTO").AsString();
        if (db::Field* f = notas->FindField("NOTA_ENTRADA")) {
            f->DisplayFormat = mascara;
            f->EditMask = mascara;
        }
    }
    for (const char* campo : {"TOTAL_PRODUTOS", "DESCONTOS", "FRETE", "DESPESAS_ACESSORIAS", "VALOR_TOTAL", "VALOR_IPI",
                              "VALOR_SERVICO", "VALOR_TITULO", "VALOR_FCP_ST"})
        formata(campo, "###,###,##0.00");
    for (const char* campo : {"SUBSTITUICAO_ICMS", "PESO_BRUTO", "PESO_LIQUIDO", "QUANTIDADE_VOLUMES"})
        formata(campo, ",0.00");
    if (db::Field* f = notas->FindField("CHAVE_ACESSO_NFE"))
        f->EditMask = "99-9999-99.999.999/9999-99-99-999-999999999-999999999-9;0;_";
    dono.form->ShowModal();
}

}  // namespace korva
