-- The Multi-CTe integration's first CT-e came in the carrier's earlier
-- layout (CT-e 2.00) of TRANSPORTES RODOSUL LTDA; the batch hands it to the
-- mapping screen of that layout. The company's Multi-CTe settings: freight
-- on purchases, on the freight expense account.
UPDATE KORVA_VEN.PARAMETROS
   SET MULTICTE_CATEGORIA = 31, MULTICTE_COMP_CATEGORIA = 31, MULTICTE_CONTA_CONTABIL = 4102
 WHERE CODIGO_EMPRESA = 1;

UPDATE KORVA_VEN.ITEM_MULTICTE SET CTE_XML =
'<?xml version="1.0" encoding="UTF-8"?>
<cteProc xmlns="http://www.portalfiscal.inf.br/cte" versao="2.00">
  <CTe>
    <infCte Id="CTe41261107654123000155570010000046021000046023" versao="2.00">
      <ide>
        <cUF>41</cUF>
        <cCT>00004602</cCT>
        <CFOP>6353</CFOP>
        <natOp>PRESTACAO DE SERVICO DE TRANSPORTE</natOp>
        <forPag>1</forPag>
        <mod>57</mod>
        <serie>1</serie>
        <nCT>4602</nCT>
        <dhEmi>2026-11-20T10:00:00</dhEmi>
        <tpImp>1</tpImp>
        <tpEmis>1</tpEmis>
        <cDV>3</cDV>
        <tpAmb>2</tpAmb>
        <tpCTe>0</tpCTe>
        <procEmi>0</procEmi>
        <verProc>2.00</verProc>
        <cMunEnv>4106902</cMunEnv>
        <xMunEnv>CURITIBA</xMunEnv>
        <UFEnv>PR</UFEnv>
        <modal>01</modal>
        <tpServ>0</tpServ>
        <cMunIni>4106902</cMunIni>
        <xMunIni>CURITIBA</xMunIni>
        <UFIni>PR</UFIni>
        <cMunFim>4209102</cMunFim>
        <xMunFim>JOINVILLE</xMunFim>
        <UFFim>SC</UFFim>
        <retira>1</retira>
        <toma03>
          <toma>3</toma>
        </toma03>
      </ide>
      <emit>
        <CNPJ>07654123000155</CNPJ>
        <IE>9012345678</IE>
        <xNome>TRANSPORTES RODOSUL LTDA</xNome>
        <enderEmit>
          <xLgr>RODOVIA BR 116</xLgr>
          <nro>1500</nro>
          <xBairro>CIDADE INDUSTRIAL</xBairro>
          <cMun>4106902</cMun>
          <xMun>CURITIBA</xMun>
          <UF>PR</UF>
        </enderEmit>
      </emit>
      <rem>
        <CNPJ>07654123000155</CNPJ>
        <xNome>TRANSPORTES RODOSUL LTDA</xNome>
      </rem>
      <dest>
        <CNPJ>11222333000181</CNPJ>
        <IE>254123456</IE>
        <xNome>KORVA DEMONSTRACAO LTDA</xNome>
      </dest>
      <vPrest>
        <vTPrest>1290.00</vTPrest>
        <vRec>1290.00</vRec>
        <Comp>
          <xNome>FRETE PESO</xNome>
          <vComp>1290.00</vComp>
        </Comp>
      </vPrest>
      <imp>
        <ICMS>
          <ICMS00>
            <CST>00</CST>
            <vBC>1290.00</vBC>
            <pICMS>12.00</pICMS>
            <vICMS>154.80</vICMS>
          </ICMS00>
        </ICMS>
      </imp>
      <infCTeNorm>
        <infCarga>
          <vCarga>38500.00</vCarga>
          <proPred>INSUMOS AGRICOLAS</proPred>
        </infCarga>
      </infCTeNorm>
    </infCte>
  </CTe>
  <protCTe versao="2.00">
    <infProt>
      <tpAmb>2</tpAmb>
      <chCTe>41261107654123000155570010000046021000046023</chCTe>
      <nProt>141260000004602</nProt>
      <cStat>100</cStat>
      <xMotivo>Autorizado o uso do CT-e</xMotivo>
    </infProt>
  </protCTe>
</cteProc>'
 WHERE ID_ITEM_MULTICTE = 1;
