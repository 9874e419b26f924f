-- The XML import's purchase-order demo: a second supplier NF-e in company 1's
-- receipt queue, of the demo supplier 315, whose open direct purchase order
-- 2026/504 holds the invoice's two materials: the heating element applied at
-- once (charged to two cost objects) and the selector switch into stock. The
-- supplier also has an open paid advance, which the load offers to deduct.
INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, ATIVA, NOME, TIPO_ENTIDADE, CPF_CNPJ, UF, SIMPLES_NACIONAL)
  VALUES (515, 515, 1, 'DISTRIBUIDORA ELETROTERMICA VALE LTDA', 'J', '28.371.546/0001-78', 'SC', 0);
INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, CGC, RAZAO_SOCIAL, UF)
  VALUES (315, 515, '28.371.546/0001-78', 'DISTRIBUIDORA ELETROTERMICA VALE LTDA', 'SC');

INSERT INTO KORVA_MAT.MATERIAL_FORNECEDOR (CODIGO_FORNECEDOR, CODIGO_MATERIAL_FORNECEDOR, CODIGO_MATERIAL)
  VALUES (315, 'RT-1800', 1101);
INSERT INTO KORVA_MAT.MATERIAL_FORNECEDOR (CODIGO_FORNECEDOR, CODIGO_MATERIAL_FORNECEDOR, CODIGO_MATERIAL)
  VALUES (315, 'CS-0500', 1103);

INSERT INTO KORVA_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, NUMERO_ORDEM, CODIGO_EMPRESA,
    CODIGO_FORNECEDOR, ANO_COTACAO, PROCESSO, DATA_EMISSAO, PREVISAO_ENTREGA, ENVIADA, APROVADO, CODIGO_INDICE,
    CODIGO_EMPENHO, VALOR_TOTAL, VALOR_DESCONTOS, VALOR_ACRESCIMOS, IPI, DIRETA)
  VALUES (2026, 504, 'OC-504', 1, 315, 2026, 812, TRUNC(SYSDATE) - 12, TRUNC(SYSDATE) + 2, 1, 'S', 1, 4103,
          2800, 0, 0, 140, 1);
-- The payment terms the supplier quoted in the order's purchase process.
INSERT INTO KORVA_MAT.FORMA_PAGAMENTO (CODIGO_FORMA_PAGAMENTO, DESCRICAO, DIAS) VALUES (30, '30 DIAS', 30);
INSERT INTO KORVA_MAT.FORMA_PAGAMENTO (CODIGO_FORMA_PAGAMENTO, DESCRICAO, DIAS) VALUES (60, '60 DIAS', 60);
INSERT INTO KORVA_MAT.PAGAMENTO_COMPRA (ID_PAGAMENTO_COMPRA, CODIGO_FORNECEDOR, ANO_COTACAO, PROCESSO,
    CODIGO_FORMA_PAGAMENTO, DATA_VENCIMENTO)
  VALUES (50431, 315, 2026, 812, 30, TRUNC(SYSDATE) + 18);
INSERT INTO KORVA_MAT.PAGAMENTO_COMPRA (ID_PAGAMENTO_COMPRA, CODIGO_FORNECEDOR, ANO_COTACAO, PROCESSO,
    CODIGO_FORMA_PAGAMENTO, DATA_VENCIMENTO)
  VALUES (50432, 315, 2026, 812, 60, TRUNC(SYSDATE) + 48);
INSERT INTO KORVA_MAT.ITEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, ITEM, CODIGO_MATERIAL, QUANTIDADE,
    QUANTIDADE_RECEBIDA, UNIDADE, VALOR_UNITARIO, VALOR_TOTAL, APROVADO, ID_ITEM_COMPRA, APLICACAO_DIRETA,
    TIPO_APLICACAO, CODIGO_ALMOXARIFADO)
  VALUES (2026, 504, 1, 1101, 20, 0, 'PC', 55, 1100, 1, 50401, 1, 'A', 1);
INSERT INTO KORVA_MAT.ITEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, ITEM, CODIGO_MATERIAL, QUANTIDADE,
    QUANTIDADE_RECEBIDA, UNIDADE, VALOR_UNITARIO, VALOR_TOTAL, APROVADO, ID_ITEM_COMPRA, APLICACAO_DIRETA,
    TIPO_APLICACAO, CODIGO_ALMOXARIFADO)
  VALUES (2026, 504, 2, 1103, 100, 0, 'PC', 17, 1700, 1, 50402, 0, 'E', 1);
INSERT INTO KORVA_MAT.ITEM_COMPRA_CUSTO (ID_ITEM_COMPRA_CUSTO, ID_ITEM_COMPRA, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, VALOR)
  VALUES (50411, 50401, 4103, 9101, 660);
INSERT INTO KORVA_MAT.ITEM_COMPRA_CUSTO (ID_ITEM_COMPRA_CUSTO, ID_ITEM_COMPRA, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, VALOR)
  VALUES (50412, 50401, 4103, 9102, 440);

INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, DATA_EMISSAO,
    DATA_VENCIMENTO, DATA_BAIXA, NUMERO_TITULO, VALOR, ORIGEM, SITUACAO_APROVACAO)
  VALUES (45031, 1, 315, TRUNC(SYSDATE) - 30, TRUNC(SYSDATE) - 25, TRUNC(SYSDATE) - 25, 'AD-4503', 300, 'A', 'A');

INSERT INTO KORVA_FIS.MDE_CONSULTARETORNO (ID_MDECONSULTARETORNO, CODIGO_EMPRESA, NSU, CHAVE, DHEMI, TIPO_CONSULTA,
    SERIE, NNF, SITUACAO_NFE, VALOR_TOTAL, CNPJ_EMITENTE, NOME_EMITENTE, CIENCIAOPERACAO_CONFIRMADA, XML_DOWNLOAD,
    ORIGEM_XML, IGNORAR_IMPORTACAO, DATA_HORA_CRIACAO)
  VALUES (3, 1, '41229', '42261128371546000178550010000045121310451270', TRUNC(SYSDATE) - 1 + 10.25/24, 'NFE', '1',
    4512, 'AUTORIZADA', 2940, '28371546000178', 'DISTRIBUIDORA ELETROTERMICA VALE LTDA', 'S', 'S', 'A', 0, SYSDATE);
INSERT INTO KORVA_NFE.HISTORICO_MANIFESTO (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO, EVENTO, DATA_EVENTO)
  VALUES (4403, '42261128371546000178550010000045121310451270', '2', SYSDATE);
INSERT INTO KORVA_FIS.MDE_XMLNFE (ID_XMLNFE, CHAVE, ID_MDECONSULTARETORNO, TIPO_CONSULTA, ARQUIVO_XML)
  VALUES (4403, '42261128371546000178550010000045121310451270', 3, 'NFE', '<?xml version="1.0" encoding="utf-8"?>
<nfeProc xmlns="http://www.portalfiscal.inf.br/nfe" versao="4.00">
  <NFe>
    <infNFe versao="4.00" Id="NFe42261128371546000178550010000045121310451270">
      <ide>
        <cUF>42</cUF>
        <cNF>31045127</cNF>
        <natOp>Venda de mercadoria</natOp>
        <mod>55</mod>
        <serie>1</serie>
        <nNF>4512</nNF>
        <dhEmi>2026-11-16T10:15:00-03:00</dhEmi>
        <tpNF>1</tpNF>
        <idDest>1</idDest>
        <cMunFG>4202404</cMunFG>
        <tpImp>1</tpImp>
        <tpEmis>1</tpEmis>
        <cDV>0</cDV>
        <tpAmb>1</tpAmb>
        <finNFe>1</finNFe>
        <indFinal>0</indFinal>
        <indPres>9</indPres>
        <procEmi>0</procEmi>
        <verProc>1.0</verProc>
      </ide>
      <emit>
        <CNPJ>28371546000178</CNPJ>
        <xNome>DISTRIBUIDORA ELETROTERMICA VALE LTDA</xNome>
        <enderEmit>
          <xLgr>Rua Itajai</xLgr>
          <nro>812</nro>
          <xBairro>Velha</xBairro>
          <cMun>4202404</cMun>
          <xMun>Blumenau</xMun>
          <UF>SC</UF>
          <CEP>89036000</CEP>
          <cPais>1058</cPais>
          <xPais>Brasil</xPais>
        </enderEmit>
        <IE>261457890</IE>
        <CRT>3</CRT>
      </emit>
      <dest>
        <CNPJ>11222333000181</CNPJ>
        <xNome>KORVA DEMONSTRACAO LTDA</xNome>
        <enderDest>
          <xLgr>Rodovia BR 470</xLgr>
          <nro>1500</nro>
          <xBairro>Distrito Industrial</xBairro>
          <cMun>4202404</cMun>
          <xMun>Blumenau</xMun>
          <UF>SC</UF>
          <CEP>89070000</CEP>
          <cPais>1058</cPais>
          <xPais>Brasil</xPais>
        </enderDest>
        <indIEDest>1</indIEDest>
        <IE>250000019</IE>
      </dest>
      <det nItem="1">
        <prod>
          <cProd>RT-1800</cProd>
          <cEAN>SEM GTIN</cEAN>
          <xProd>RESISTENCIA PARA FOGAO INDUSTRIAL 1800 W - OC 2026/504</xProd>
          <NCM>85169000</NCM>
          <CFOP>5101</CFOP>
          <uCom>PC</uCom>
          <qCom>20.0000</qCom>
          <vUnCom>55.0000000000</vUnCom>
          <vProd>1100.00</vProd>
          <cEANTrib>SEM GTIN</cEANTrib>
          <uTrib>PC</uTrib>
          <qTrib>20.0000</qTrib>
          <vUnTrib>55.0000000000</vUnTrib>
          <indTot>1</indTot>
          <xPed>OC-504</xPed>
        </prod>
        <imposto>
          <ICMS>
            <ICMS00>
              <orig>0</orig>
              <CST>00</CST>
              <modBC>3</modBC>
              <vBC>1100.00</vBC>
              <pICMS>17.0000</pICMS>
              <vICMS>187.00</vICMS>
            </ICMS00>
          </ICMS>
          <IPI>
            <cEnq>999</cEnq>
            <IPITrib>
              <CST>00</CST>
              <vBC>1100.00</vBC>
              <pIPI>5.0000</pIPI>
              <vIPI>55.00</vIPI>
            </IPITrib>
          </IPI>
          <PIS>
            <PISAliq>
              <CST>02</CST>
              <vBC>1100.00</vBC>
              <pPIS>1.6500</pPIS>
              <vPIS>18.15</vPIS>
            </PISAliq>
          </PIS>
          <COFINS>
            <COFINSAliq>
              <CST>02</CST>
              <vBC>1100.00</vBC>
              <pCOFINS>7.6000</pCOFINS>
              <vCOFINS>83.60</vCOFINS>
            </COFINSAliq>
          </COFINS>
        </imposto>
      </det>
      <det nItem="2">
        <prod>
          <cProd>CS-0500</cProd>
          <cEAN>SEM GTIN</cEAN>
          <xProd>CHAVE SELETORA PARA FOGAO 5 POSICOES - OC 2026/504</xProd>
          <NCM>85365090</NCM>
          <CFOP>5101</CFOP>
          <uCom>PC</uCom>
          <qCom>100.0000</qCom>
          <vUnCom>17.0000000000</vUnCom>
          <vProd>1700.00</vProd>
          <cEANTrib>SEM GTIN</cEANTrib>
          <uTrib>PC</uTrib>
          <qTrib>100.0000</qTrib>
          <vUnTrib>17.0000000000</vUnTrib>
          <indTot>1</indTot>
          <xPed>OC-504</xPed>
        </prod>
        <imposto>
          <ICMS>
            <ICMS00>
              <orig>0</orig>
              <CST>00</CST>
              <modBC>3</modBC>
              <vBC>1700.00</vBC>
              <pICMS>17.0000</pICMS>
              <vICMS>289.00</vICMS>
            </ICMS00>
          </ICMS>
          <IPI>
            <cEnq>999</cEnq>
            <IPITrib>
              <CST>00</CST>
              <vBC>1700.00</vBC>
              <pIPI>5.0000</pIPI>
              <vIPI>85.00</vIPI>
            </IPITrib>
          </IPI>
          <PIS>
            <PISAliq>
              <CST>02</CST>
              <vBC>1700.00</vBC>
              <pPIS>1.6500</pPIS>
              <vPIS>28.05</vPIS>
            </PISAliq>
          </PIS>
          <COFINS>
            <COFINSAliq>
              <CST>02</CST>
              <vBC>1700.00</vBC>
              <pCOFINS>7.6000</pCOFINS>
              <vCOFINS>129.20</vCOFINS>
            </COFINSAliq>
          </COFINS>
        </imposto>
      </det>
      <total>
        <ICMSTot>
          <vBC>2800.00</vBC>
          <vICMS>476.00</vICMS>
          <vICMSDeson>0.00</vICMSDeson>
          <vFCP>0.00</vFCP>
          <vBCST>0.00</vBCST>
          <vST>0.00</vST>
          <vFCPST>0.00</vFCPST>
          <vFCPSTRet>0.00</vFCPSTRet>
          <vProd>2800.00</vProd>
          <vFrete>0.00</vFrete>
          <vSeg>0.00</vSeg>
          <vDesc>0.00</vDesc>
          <vII>0.00</vII>
          <vIPI>140.00</vIPI>
          <vIPIDevol>0.00</vIPIDevol>
          <vPIS>46.20</vPIS>
          <vCOFINS>212.80</vCOFINS>
          <vOutro>0.00</vOutro>
          <vNF>2940.00</vNF>
        </ICMSTot>
      </total>
      <transp>
        <modFrete>0</modFrete>
      </transp>
      <cobr>
        <fat>
          <nFat>4512</nFat>
          <vOrig>2940.00</vOrig>
          <vDesc>0.00</vDesc>
          <vLiq>2940.00</vLiq>
        </fat>
        <dup>
          <nDup>001</nDup>
          <dVenc>2026-12-16</dVenc>
          <vDup>1470.00</vDup>
        </dup>
        <dup>
          <nDup>002</nDup>
          <dVenc>2027-01-15</dVenc>
          <vDup>1470.00</vDup>
        </dup>
      </cobr>
      <pag>
        <detPag>
          <indPag>1</indPag>
          <tPag>15</tPag>
          <vPag>2940.00</vPag>
        </detPag>
      </pag>
    </infNFe>
  </NFe>
  <protNFe versao="4.00">
    <infProt>
      <tpAmb>1</tpAmb>
      <verAplic>SVRS202611161015</verAplic>
      <chNFe>42261128371546000178550010000045121310451270</chNFe>
      <dhRecbto>2026-11-16T10:16:02-03:00</dhRecbto>
      <nProt>342260004512001</nProt>
      <digVal>Q2hhdmVEZURlbW9uc3RyYWNhbzQ1MTI=</digVal>
      <cStat>100</cStat>
      <xMotivo>Autorizado o uso da NF-e</xMotivo>
    </infProt>
  </protNFe>
</nfeProc>');
