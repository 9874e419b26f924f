// The register's print commands: the invoice's print (options dialog, NF-e
// TXT file, configured export), the goods receipt and the single-invoice
// report. The form binds them to no control; the host's workspace and the
// tests call them on the register.
#include <memory>

#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Login_Confirmacao.h"
#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "platform/report/dotmatrix.h"
#include "platform/rtl/scope.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "printing/U_ExportacaoConfigurada.h"
#include "printing/U_NFe.h"
#include "printing/U_Nota_Entrada_Impressao.h"
#include "printing/U_Rel_Nota_Entrada_Unica.h"
#include "printing/U_Relatorio_Recibo_Nota.h"

namespace korva {

namespace {

template <class T>
void Libera(T*& global) {
    T* instancia = global;
    global = nullptr;
    if (instancia) instancia->Free();
}

}  // namespace

void TF_Nota_Entrada_Novo::CriaImpressao() {
    // An Epson-compatible printer through the spooler, no preview; the
    // layouts count on Tag 0 until their first print.
    RDprint = std::make_unique<report::TRDprint>();
    RDprint->OpcoesPreview.Preview = false;
    RDprint->UsaGerenciadorImpr = true;
    RDprint->Tag = 0;
    PrintDialog1 = new ui::PrintDialog(this);
    PrintDialog1->Name = "PrintDialog1";
}

void TF_Nota_Entrada_Novo::ImprimeExportacaoConfigurada() {
    auto exportacao =
        reinterpret_cast<ExportacaoImpressao>(ExportacaoDaBiblioteca(NomeExportacaoConfigurada("imprime_nota_entrada"), ExportacoesImpressaoNota()));
    exportacao(static_cast<ui::Component*>(this), RDprint.get(),
               Q_Nota_Entrada->FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsFloat());
}

void TF_Nota_Entrada_Novo::b_imprime_notaClick(ui::Component*) {
    if (!Q_Nota_Entrada->Active() || Q_Nota_Entrada->IsEmpty()) return;
    F_Nota_Entrada_Impressao = ui::Create<TF_Nota_Entrada_Impressao>(ui::Application, this);
    rtl::ScopeExit liberaDialogo([] { Libera(F_Nota_Entrada_Impressao); });
    if (F_Nota_Entrada_Impressao->ShowModal() != ui::mrOk) return;

    if (utiliza_nfe == 1) {
        const double categoria = Numero(Q_Nota_Entrada->FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA"));
        const rtl::Variant imprime =
            BuscaValorCampo("KORVA_MAT.CATEGORIA_NOTA_ENTRADA", "IMPRIME_NOTA", "SEQUENCIAL_CATEGORIA_ENTRADA", "",
                            rtl::FloatToStr(categoria));
        if (Numero(imprime) == 1) {
            F_NFe = ui::Create<TF_NFe>(this);
            rtl::ScopeExit liberaNFe([] { Libera(F_NFe); });
            F_NFe->Show();
            TNronf chaves{};
            chaves[1] = Q_Nota_Entrada->FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsInteger();
            F_NFe->gerarNFe(chaves, 1, "ES", -1, 1);
        } else {
            ui::MessageDlg("Não foi possível gerar o arquivo NF-e!\nA opção Imprime notas do cadastro de Categoria de "
                           "nota de entrada, codigo " +
                               rtl::FloatToStr(categoria) + ", deve ser marcada.",
                           ui::MsgDlgType::mtWarning, ui::mbOK);
        }
    }
    if (utiliza_nfe == 0 || tipo_ambiente == 2) {
        try {
            ImprimeExportacaoConfigurada();
        } catch (const ErroCarregandoDll&) {
            ui::MessageDlg("Não foi possível executar a impressão da nota!", ui::MsgDlgType::mtError, ui::mbOK);
        }
    }
}

void TF_Nota_Entrada_Novo::b_reciboClick(ui::Component*) {
    if (!Q_Nota_Entrada->Active() || Q_Nota_Entrada->IsEmpty()) return;
    std::unique_ptr<TF_Login_Confirmacao, void (*)(TF_Login_Confirmacao*)> login(
        ui::Create<TF_Login_Confirmacao>(ui::Application), [](TF_Login_Confirmacao* f) { f->Free(); });
    login->Usuario->Enabled = false;
    login->ShowModal();
    if (!login->conectou || !PrintDialog1->Execute()) return;

    std::unique_ptr<TF_Relatorio_Recibo_Nota> recibo(new TF_Relatorio_Recibo_Nota());
    recibo->QRLabelOrdens->Caption = "";
    recibo->QRLabelAutorizantes->Caption = "";
    recibo->QRLabelExecutores->Caption = "";
    recibo->QRLabelReceptor->Caption = "";
    recibo->AbreConsultas(Q_Nota_Entrada->FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsInteger());
    recibo->QRLabelReceptor->Caption = login->current_user;
    recibo->Copias = PrintDialog1->Copies();
    recibo->Impressora = PrintDialog1->Printer();
    recibo->Imprime();
}

void TF_Nota_Entrada_Novo::BtnImprime1Click(ui::Component*) {
    if (!Q_Nota_Entrada->Active() || Q_Nota_Entrada->IsEmpty()) return;
    // The dialog and its report read the register's current invoice.
    std::unique_ptr<TF_Rel_Nota_Entrada_Unica, void (*)(TF_Rel_Nota_Entrada_Unica*)> dialogo(
        ui::Create<TF_Rel_Nota_Entrada_Unica>(this, static_cast<IRegistroNotaEntrada*>(this)),
        [](TF_Rel_Nota_Entrada_Unica* f) { f->Free(); });
    dialogo->ShowModal();
}

}  // namespace korva
