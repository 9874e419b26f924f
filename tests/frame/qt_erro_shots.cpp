// The error box and the accounting-inconsistency list as windows of the Qt
// renderer, saved as PNGs under the temporary folder's "shots" directory for
// a person to look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <string>

#include "banco_fixture.h"
#include "frame/forms/U_Erro.h"
#include "frame/forms/U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"
#include "platform/ui/qt/qt.h"
#include "support/telas_qt.h"
#include "server/store.h"

// The system's font configuration keeps caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so"; }

using namespace korva;

namespace {

class JanelasErro : public frametest::BancoDeTeste {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_frame_qt"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }
    void Salva(ui::Form& f, const std::string& nome) { teste::SalvaTela(f, nome); }
};

TEST_F(JanelasErro, TheErrorBoxWithTheServersTextAndTheInconsistencyList) {
    auto* erro = ui::Create<TF_Erro>(ui::Application);
    // What Translate puts in the box for a server error (the box itself is
    // modal and would wait for the user here).
    db::Query q("Data_Base");
    q.SQL.SetText("select korva.pkg_erro.mensagem_erro(:1) mensagem from dual");
    q.ParamByName("1").SetAsString("ORA-20001: Empresa 9 não cadastrada.\nORA-06512: at line 1");
    q.Open();
    erro->Memo1->Text = q.FieldByName("mensagem").AsString();
    EXPECT_EQ(erro->Memo1->Text(), "Empresa 9 não cadastrada.");
    Salva(*erro, "frame_erro.png");
    erro->Free();

    database->Execute(
        "BEGIN"
        "  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA(1, TO_DATE('02/03/2026', 'DD/MM/YYYY'),"
        "    'NE-20', 'NFE', '20', 'Conta contábil não informada para o fornecedor');"
        "  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA(1, TO_DATE('01/03/2026', 'DD/MM/YYYY'),"
        "    'NE-10', 'NFE', '10', 'Centro de custo inativo');"
        "  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;"
        "END;");
    auto* lista = ui::Create<TF_ProcessarContabilizacaoInconsistencia>(ui::Application);
    // As the error box does before showing it.
    lista->Q_Inconsistencia->Close();
    lista->Q_Inconsistencia->Open();
    EXPECT_FALSE(lista->Q_Inconsistencia->IsEmpty());
    Salva(*lista, "frame_inconsistencias.png");
    lista->Free();
}

TEST_F(JanelasErro, TheErrorBoxShowsTheErrorIconAndEscapeAnswersAsItsOkButton) {
    auto* erro = ui::Create<TF_Erro>(ui::Application);
    erro->Memo1->Text = "Empresa 9 não cadastrada.";
    bool fechouComEscape = false;
    auto* timer = new QTimer();
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, timer, [&, timer] {
        QWidget* janela = QApplication::activeModalWidget();
        if (!janela) return;
        timer->stop();
        timer->deleteLater();
        EXPECT_TRUE(ui::qt::SaveActiveWindowScreenshot(teste::ArquivoTela("frame_erro_modal.png")));
        auto* icone = qobject_cast<QLabel*>(ui::qt::WidgetOf(erro->Image2));
        ASSERT_NE(icone, nullptr);
        EXPECT_TRUE(icone->isVisible());
        EXPECT_FALSE(icone->pixmap().isNull());
        QWidget* alvo = QApplication::focusWidget() ? QApplication::focusWidget() : janela;
        QTest::keyClick(alvo, Qt::Key_Escape);
        fechouComEscape = erro->ModalResult() == ui::mrOk;
        // Never leave the run waiting on a box that stayed open.
        if (!fechouComEscape) ui::qt::CloseActiveWindow();
    });
    timer->start();
    EXPECT_EQ(erro->ShowModal(), ui::mrOk);
    EXPECT_TRUE(fechouComEscape);
    erro->Free();
}

}  // namespace
