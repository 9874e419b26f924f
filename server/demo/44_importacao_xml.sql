-- The XML import's demo: a supplier NF-e and a carrier CT-e in company 1's
-- receipt queue, each with its full XML, so that "&Gerar Nota Entrada" hands
-- them to the mapping screen ("Importação de XML CTe 3.00 e NFe 4.00"). The
-- NF-e is a published sample rewritten to the demo supplier 310 (two
-- instalments added; a sale from its stock, so without the sample's import
-- duties), the CT-e the test CT-e 4.00 rewritten to the carrier 311.
INSERT INTO KORVA_FIS.MDE_CONSULTARETORNO (ID_MDECONSULTARETORNO, CODIGO_EMPRESA, NSU, CHAVE, DHEMI, TIPO_CONSULTA,
    SERIE, NNF, SITUACAO_NFE, VALOR_TOTAL, CNPJ_EMITENTE, NOME_EMITENTE, CIENCIAOPERACAO_CONFIRMADA, XML_DOWNLOAD,
    ORIGEM_XML, IGNORAR_IMPORTACAO, DATA_HORA_CRIACAO)
  VALUES (1, 1, '41227', '42261145987321000106550030000266631762885492', TRUNC(SYSDATE) - 2 + 9.5/24, 'NFE', '3', 26663,
    'AUTORIZADA', 95700.68, '45987321000106', 'METALURGICA SANTA CLARA S.A.', 'S', 'S', 'A', 0, SYSDATE);
INSERT INTO KORVA_FIS.MDE_CONSULTARETORNO (ID_MDECONSULTARETORNO, CODIGO_EMPRESA, NSU, CHAVE, DHEMI, TIPO_CONSULTA,
    SERIE, NNF, SITUACAO_NFE, VALOR_TOTAL, CNPJ_EMITENTE, NOME_EMITENTE, CIENCIAOPERACAO_CONFIRMADA, XML_DOWNLOAD,
    ORIGEM_XML, IGNORAR_IMPORTACAO, DATA_HORA_CRIACAO)
  VALUES (2, 1, '41228', '41261107654123000155570010000000041000000043', TRUNC(SYSDATE) - 2 + 14/24, 'CTE', '1', 4,
    'AUTORIZADA', 2300, '07654123000155', 'TRANSPORTES RODOSUL LTDA', 'S', 'S', 'A', 0, SYSDATE);
INSERT INTO KORVA_NFE.HISTORICO_MANIFESTO (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO, EVENTO, DATA_EVENTO)
  VALUES (4401, '42261145987321000106550030000266631762885492', '2', SYSDATE);
INSERT INTO KORVA_FIS.MDE_XMLNFE (ID_XMLNFE, CHAVE, ID_MDECONSULTARETORNO, TIPO_CONSULTA, ARQUIVO_XML)
  VALUES (4401, '42261145987321000106550030000266631762885492', 1, 'NFE', '<?xml version="1.0" encoding="utf-8"?>
<nfeProc xmlns="http://www.portalfiscal.inf.br/nfe" versao="4.00">
  <NFe>
    <infNFe versao="4.00" Id="NFe42261145987321000106550030000266631762885492">
      <ide>
        <cUF>42</cUF>
        <cNF>76288549</cNF>
        <natOp>VENDA DE MERCADORIA</natOp>
        <mod>55</mod>
        <serie>3</serie>
        <nNF>26663</nNF>
        <dhEmi>2026-11-18T09:30:00-03:00</dhEmi>
        <dhSaiEnt>2021-07-22T15:41:30-03:00</dhSaiEnt>
        <tpNF>1</tpNF>
        <idDest>1</idDest>
        <cMunFG>4202404</cMunFG>
        <tpImp>1</tpImp>
        <tpEmis>1</tpEmis>
        <cDV>3</cDV>
        <tpAmb>1</tpAmb>
        <finNFe>1</finNFe>
        <indFinal>1</indFinal>
        <indPres>0</indPres>
        <procEmi>0</procEmi>
        <verProc>Odoo Brasil v12.0</verProc>
      </ide>
      <emit>
        <CNPJ>45987321000106</CNPJ>
        <xNome>METALURGICA SANTA CLARA S.A.</xNome>
        <xFant>SANTA CLARA</xFant>
        <enderEmit>
        <xLgr>Rua Bahia</xLgr>
        <nro>3465</nro>
        <xBairro>Salto</xBairro>
        <cMun>4202404</cMun>
        <xMun>Blumenau</xMun>
        <UF>SC</UF>
        <CEP>89031001</CEP>
        <cPais>1058</cPais>
        <xPais>Brasil</xPais>
        <fone>554733270000</fone>
        </enderEmit>
        <IE>250745615</IE>
        <CRT>3</CRT>
      </emit>
      <dest>
        <CNPJ>11222333000181</CNPJ>
        <xNome>E.G.O. Elektro-Gerätebau GmbH</xNome>
        <enderDest>
        <xLgr>Blanc-und-Fischer-Platz 1-3</xLgr>
        <nro>Blanc-und-Fischer-Platz</nro>
        <xBairro>EX</xBairro>
        <cMun>9999999</cMun>
        <xMun>EXTERIOR</xMun>
        <UF>EX</UF>
        <CEP>75038000</CEP>
        <cPais>0230</cPais>
        <xPais>Alemanha</xPais>
        </enderDest>
        <indIEDest>9</indIEDest>
      </dest>
      <det nItem="1">
        <prod>
          <cProd>0141400002</cProd>
          <cEAN>SEM GTIN</cEAN>
          <xProd>J-MT/OC/21/02979: [0141400002] RESISTENCIA PARA FOGAO 1800 W</xProd>
          <NCM>85169000</NCM>
          <CFOP>5101</CFOP>
          <uCom>PC</uCom>
          <qCom>700.0000</qCom>
          <vUnCom>55.7455000000</vUnCom>
          <vProd>39021.85</vProd>
          <cEANTrib>SEM GTIN</cEANTrib>
          <uTrib>PC</uTrib>
          <qTrib>700.0000</qTrib>
          <vUnTrib>55.7455000000</vUnTrib>
          <vOutro>89.06</vOutro>
          <indTot>1</indTot>
        </prod>
        <imposto>
          <vTotTrib>0.00</vTotTrib>
          <ICMS>
            <ICMS00>
            <orig>2</orig>
            <CST>00</CST>
            <modBC>0</modBC>
            <vBC>45265.35</vBC>
            <pICMS>17.0000</pICMS>
            <vICMS>7695.11</vICMS>
          </ICMS00>
          </ICMS>
          <IPI>
            <cEnq>999</cEnq>
            <IPITrib>
              <CST>00</CST>
              <vBC>45265.35</vBC>
              <pIPI>10.0000</pIPI>
              <vIPI>4526.53</vIPI>
            </IPITrib>
          </IPI>
          <PIS>
            <PISAliq>
              <CST>02</CST>
              <vBC>39021.85</vBC>
              <pPIS>2.1000</pPIS>
              <vPIS>819.46</vPIS>
            </PISAliq>
          </PIS>
          <COFINS>
            <COFINSAliq>
              <CST>02</CST>
              <vBC>39021.85</vBC>
              <pCOFINS>9.6500</pCOFINS>
              <vCOFINS>3765.61</vCOFINS>
            </COFINSAliq>
          </COFINS>
        </imposto>
      </det>
      <det nItem="2">
        <prod>
          <cProd>0141400001</cProd>
          <cEAN>SEM GTIN</cEAN>
          <xProd>J-MT/OC/21/02979: [0141400001] RESISTENCIA PARA FOGAO 1200 W - 0010 10.54111.004</xProd>
          <NCM>85169000</NCM>
          <CFOP>5101</CFOP>
          <uCom>PC</uCom>
          <qCom>500.0000</qCom>
          <vUnCom>50.3151000000</vUnCom>
          <vProd>25157.55</vProd>
          <cEANTrib>SEM GTIN</cEANTrib>
          <uTrib>PC</uTrib>
          <qTrib>500.0000</qTrib>
          <vUnTrib>50.3151000000</vUnTrib>
          <vOutro>57.42</vOutro>
          <indTot>1</indTot>
        </prod>
        <imposto>
          <vTotTrib>0.00</vTotTrib>
          <ICMS>
            <ICMS00>
              <orig>0</orig>
              <CST>00</CST>
              <modBC>0</modBC>
              <vBC>29182.76</vBC>
              <pICMS>17.0000</pICMS>
              <vICMS>4961.07</vICMS>
            </ICMS00>
          </ICMS>
          <IPI>
            <cEnq>999</cEnq>
            <IPITrib>
              <CST>00</CST>
              <vBC>29182.76</vBC>
              <pIPI>10.0000</pIPI>
              <vIPI>2918.28</vIPI>
            </IPITrib>
          </IPI>
          <PIS>
            <PISAliq>
              <CST>02</CST>
              <vBC>25157.55</vBC>
              <pPIS>2.1000</pPIS>
              <vPIS>528.31</vPIS>
            </PISAliq>
          </PIS>
          <COFINS>
            <COFINSAliq>
              <CST>02</CST>
              <vBC>25157.55</vBC>
              <pCOFINS>9.6500</pCOFINS>
              <vCOFINS>2427.70</vCOFINS>
            </COFINSAliq>
          </COFINS>
        </imposto>
      </det>
      <det nItem="3">
        <prod>
          <cProd>0149000059</cProd>
          <cEAN>SEM GTIN</cEAN>
          <xProd>J-MT/OC/21/02979: [0149000059] CHAVE EGO 00 20 50 57021 010 01</xProd>
          <NCM>39269090</NCM>
          <CFOP>5101</CFOP>
          <uCom>PC</uCom>
          <qCom>1200.0000</qCom>
          <vUnCom>16.9100000000</vUnCom>
          <vProd>20292.00</vProd>
          <cEANTrib>SEM GTIN</cEANTrib>
          <uTrib>PC</uTrib>
          <qTrib>1200.0000</qTrib>
          <vUnTrib>16.9100000000</vUnTrib>
          <vOutro>46.31</vOutro>
          <indTot>1</indTot>
        </prod>
        <imposto>
          <vTotTrib>0.00</vTotTrib>
          <ICMS>
            <ICMS00>
              <orig>0</orig>
              <CST>00</CST>
              <modBC>0</modBC>
              <vBC>23944.56</vBC>
              <pICMS>17.0000</pICMS>
              <vICMS>4070.58</vICMS>
            </ICMS00>
          </ICMS>
          <IPI>
            <cEnq>999</cEnq>
            <IPITrib>
              <CST>00</CST>
              <vBC>23944.56</vBC>
              <pIPI>15.0000</pIPI>
              <vIPI>3591.68</vIPI>
            </IPITrib>
          </IPI>
          <PIS>
            <PISAliq>
              <CST>02</CST>
              <vBC>20292.00</vBC>
              <pPIS>2.1000</pPIS>
              <vPIS>426.13</vPIS>
            </PISAliq>
          </PIS>
          <COFINS>
            <COFINSAliq>
              <CST>02</CST>
              <vBC>20292.00</vBC>
              <pCOFINS>9.6500</pCOFINS>
              <vCOFINS>1958.18</vCOFINS>
            </COFINSAliq>
          </COFINS>
        </imposto>
      </det>
      <total>
        <ICMSTot>
          <vBC>98392.67</vBC>
          <vICMS>16726.76</vICMS>
          <vICMSDeson>0.00</vICMSDeson>
          <vFCPUFDest>0.00</vFCPUFDest>
          <vICMSUFDest>0.00</vICMSUFDest>
          <vICMSUFRemet>0.00</vICMSUFRemet>
          <vFCP>0.00</vFCP>
          <vBCST>0.00</vBCST>
          <vST>0.00</vST>
          <vFCPST>0.00</vFCPST>
          <vFCPSTRet>0.00</vFCPSTRet>
          <vProd>84471.40</vProd>
          <vFrete>0.00</vFrete>
          <vSeg>0.00</vSeg>
          <vDesc>0.00</vDesc>
          <vII>0.00</vII>
          <vIPI>11036.49</vIPI>
          <vIPIDevol>0.00</vIPIDevol>
          <vPIS>1773.90</vPIS>
          <vCOFINS>8151.49</vCOFINS>
          <vOutro>192.79</vOutro>
          <vNF>95700.68</vNF>
          <vTotTrib>0.00</vTotTrib>
        </ICMSTot>
      </total>
      <transp>
        <modFrete>9</modFrete>
      </transp>
      <cobr>
        <dup>
          <nDup>001</nDup>
          <dVenc>2026-12-18</dVenc>
          <vDup>47850.34</vDup>
        </dup>
        <dup>
          <nDup>002</nDup>
          <dVenc>2027-01-18</dVenc>
          <vDup>47850.34</vDup>
        </dup>
      </cobr>
      <pag>
        <detPag>
          <indPag>0</indPag>
          <tPag>90</tPag>
          <vPag>0.00</vPag>
        </detPag>
        <vTroco>0.00</vTroco>
      </pag>
      <infRespTec>
        <CNPJ>11034414000158</CNPJ>
        <xContato>AKRETION LTDA ME</xContato>
        <email>suporte@akretion.com.br</email>
        <fone>1131649168</fone>
      </infRespTec>
    </infNFe>
  </NFe>
  <protNFe versao="4.00">
    <infProt>
      <tpAmb>1</tpAmb>
      <verAplic>SVRS202103300813</verAplic>
      <chNFe>42261145987321000106550030000266631762885492</chNFe>
      <dhRecbto>2021-07-22T15:55:43-03:00</dhRecbto>
      <nProt>342210134258589</nProt>
      <digVal>4dXHLKmcWrEzJxOz993PnYLInCs=</digVal>
      <cStat>100</cStat>
      <xMotivo>Autorizado o uso da NF-e</xMotivo>
    </infProt>
  </protNFe>
</nfeProc>');
INSERT INTO KORVA_FIS.MDE_XMLNFE (ID_XMLNFE, CHAVE, ID_MDECONSULTARETORNO, TIPO_CONSULTA, ARQUIVO_XML)
  VALUES (4402, '41261107654123000155570010000000041000000043', 2, 'CTE', '<?xml version="1.0" encoding="utf-8"?>
<cteProc xmlns="http://www.portalfiscal.inf.br/cte" versao="4.00">
<CTe xmlns="http://www.portalfiscal.inf.br/cte">
  <infCte Id="CTe41261107654123000155570010000000041000000043" versao="4.00">
    <ide>
      <cUF>43</cUF>
      <cCT>00000004</cCT>
      <CFOP>6353</CFOP>
      <natOp>SERV. TRANSPORTE</natOp>
      <mod>57</mod>
      <serie>1</serie>
      <nCT>4</nCT>
      <dhEmi>2026-11-18T14:00:00-03:00</dhEmi>
      <tpImp>1</tpImp>
      <tpEmis>1</tpEmis>
      <cDV>7</cDV>
      <tpAmb>2</tpAmb>
      <tpCTe>0</tpCTe>
      <procEmi>0</procEmi>
      <verProc>104</verProc>
      <cMunEnv>4213609</cMunEnv>
      <xMunEnv>PORTO UNIAO</xMunEnv>
      <UFEnv>SC</UFEnv>
      <modal>01</modal>
      <tpServ>0</tpServ>
      <cMunIni>4213609</cMunIni>
      <xMunIni>PORTO UNIAO</xMunIni>
      <UFIni>SC</UFIni>
      <cMunFim>4128203</cMunFim>
      <xMunFim>UNIAO DA VITORIA</xMunFim>
      <UFFim>PR</UFFim>
      <retira>1</retira>
      <indIEToma>9</indIEToma>
      <toma3>
        <toma>0</toma>
      </toma3>
    </ide>
    <compl>
      <xEmi>MASTER</xEmi>
      <xObs>NOTA FISCAL DE PRODUTOR RURAL N. 253-254-255</xObs>
    </compl>
    <emit>
      <CNPJ>07654123000155</CNPJ>
      <IE>251079554</IE>
      <xNome>TRANSPORTES RODOSUL LTDA</xNome>
      <xFant>PEDREIRA</xFant>
      <enderEmit>
        <xLgr>ESTRADA VELHA DE PALMAS</xLgr>
        <nro>S/N</nro>
        <xCpl>CAIXA POSTAL 268</xCpl>
        <xBairro>RIO DA AREIA</xBairro>
        <cMun>4213609</cMun>
        <xMun>PORTO UNIAO</xMun>
        <CEP>89400000</CEP>
        <UF>SC</UF>
        <fone>4235224933</fone>
      </enderEmit>
      <CRT>3</CRT>
    </emit>
    <rem>
      <CNPJ>78408960000182</CNPJ>
      <IE>251079554</IE>
      <xNome>KERBER E CIA. LTDA.</xNome>
      <xFant>PEDREIRA</xFant>
      <fone>4235224933</fone>
      <enderReme>
        <xLgr>ESTRADA VELHA DE PALMAS</xLgr>
        <nro>S/N</nro>
        <xCpl>CAIXA POSTAL 268</xCpl>
        <xBairro>RIO DA AREIA</xBairro>
        <cMun>4213609</cMun>
        <xMun>PORTO UNIAO</xMun>
        <CEP>89400000</CEP>
        <UF>SC</UF>
        <cPais>1058</cPais>
        <xPais>Brasil</xPais>
      </enderReme>
      <email>pedreira@kerberecia.com.br</email>
    </rem>
    <exped>
      <CNPJ>78408960000182</CNPJ>
      <IE>251079554</IE>
      <xNome>KERBER E CIA. LTDA.</xNome>
      <fone>4235224933</fone>
      <enderExped>
        <xLgr>ESTRADA VELHA DE PALMAS</xLgr>
        <nro>S/N</nro>
        <xCpl>CAIXA POSTAL 268</xCpl>
        <xBairro>RIO DA AREIA</xBairro>
        <cMun>4213609</cMun>
        <xMun>PORTO UNIAO</xMun>
        <CEP>89400000</CEP>
        <UF>SC</UF>
        <cPais>1058</cPais>
        <xPais>Brasil</xPais>
      </enderExped>
    </exped>
    <receb>
      <CNPJ>11222333000181</CNPJ>
      <IE>3010264714</IE>
      <xNome>HOBI E CIA LTDA. - MATRIZ</xNome>
      <fone>4235211922</fone>
      <enderReceb>
        <xLgr>AUTO VIA JOAO REOLON</xLgr>
        <nro>02105</nro>
        <xBairro>CENTRO</xBairro>
        <cMun>4128203</cMun>
        <xMun>UNIAO DA VITORIA</xMun>
        <CEP>84600000</CEP>
        <UF>PR</UF>
        <cPais>1058</cPais>
        <xPais>Brasil</xPais>
      </enderReceb>
    </receb>
    <dest>
      <CNPJ>11222333000181</CNPJ>
      <IE>3010264714</IE>
      <xNome>HOBI E CIA LTDA. - MATRIZ</xNome>
      <fone>4235211922</fone>
      <enderDest>
        <xLgr>AUTO VIA JOAO REOLON</xLgr>
        <nro>02105</nro>
        <xBairro>CENTRO</xBairro>
        <cMun>4128203</cMun>
        <xMun>UNIAO DA VITORIA</xMun>
        <CEP>84600000</CEP>
        <UF>PR</UF>
        <cPais>1058</cPais>
        <xPais>Brasil</xPais>
      </enderDest>
    </dest>
    <vPrest>
      <vTPrest>2300.00</vTPrest>
      <vRec>2300.00</vRec>
    </vPrest>
    <imp>
      <ICMS>
        <ICMS00>
          <CST>00</CST>
          <vBC>2300.00</vBC>
          <pICMS>12.00</pICMS>
          <vICMS>276.00</vICMS>
        </ICMS00>
      </ICMS>
    </imp>
    <infCTeNorm>
      <infCarga>
        <vCarga>174.38</vCarga>
        <proPred>Pedra Brita</proPred>
        <xOutCat>Pedra Brita a Granel</xOutCat>
        <infQ>
          <cUnid>00</cUnid>
          <tpMed>TON</tpMed>
          <qCarga>9.3000</qCarga>
        </infQ>
      </infCarga>
      <infDoc>
        <infNFe>
          <chave>42261145987321000106550010000029801000029807</chave>
        </infNFe>
      </infDoc>
      <infModal versaoModal="4.00">
        <rodo>
          <RNTRC>04150238</RNTRC>
        </rodo>
      </infModal>
      <cobr>
        <fat>
          <nFat>4</nFat>
          <vOrig>2300.00</vOrig>
          <vLiq>2300.00</vLiq>
        </fat>
        <dup>
          <nDup>001</nDup>
          <dVenc>2012-02-06</dVenc>
          <vDup>2300.00</vDup>
        </dup>
      </cobr>
    </infCTeNorm>
  </infCte>
  <infCTeSupl>
    <qrCodCTe><![CDATA[https://dfe-portal.svrs.rs.gov.br/cte/qrCode?chCTe=41261107654123000155570010000000041000000043&tpAmb=2]]></qrCodCTe>
  </infCTeSupl>
  <Signature xmlns="http://www.w3.org/2000/09/xmldsig#">
    <SignedInfo>
      <CanonicalizationMethod Algorithm="http://www.w3.org/TR/2001/REC-xml-c14n-20010315"/>
      <SignatureMethod Algorithm="http://www.w3.org/2000/09/xmldsig#rsa-sha1"/>
      <Reference URI="#CTe41261107654123000155570010000000041000000043">
        <Transforms>
          <Transform Algorithm="http://www.w3.org/2000/09/xmldsig#enveloped-signature"/>
          <Transform Algorithm="http://www.w3.org/TR/2001/REC-xml-c14n-20010315"/>
        </Transforms>
        <DigestMethod Algorithm="http://www.w3.org/2000/09/xmldsig#sha1"/>
        <DigestValue>DkqZ4y3oXNvU6qYwT0Eh+ZkM4Vs=</DigestValue>
      </Reference>
    </SignedInfo>
    <SignatureValue>AAAA</SignatureValue>
    <KeyInfo>
      <X509Data>
        <X509Certificate>AAAA</X509Certificate>
      </X509Data>
    </KeyInfo>
  </Signature>
</CTe>
  <protCTe versao="4.00">
    <infProt>
      <tpAmb>2</tpAmb>
      <verAplic>RS20120106</verAplic>
      <chCTe>41261107654123000155570010000000041000000043</chCTe>
      <dhRecbto>2012-01-06T17:30:00-02:00</dhRecbto>
      <nProt>143120000000001</nProt>
      <digVal>DkqZ4y3oXNvU6qYwT0Eh+ZkM4Vs=</digVal>
      <cStat>100</cStat>
      <xMotivo>Autorizado o uso do CT-e</xMotivo>
    </infProt>
  </protCTe>
</cteProc>');

-- The mapping memory that maps the demo NF-e under category 30 (and the demo
-- CT-e under the freight category 31): the supplier's products as demo
-- materials, its CFOP and tax codes as the company's, and the tax code tables.
-- The codes are written as the import writes them: ICMS as origin and CST
-- ("070", "090"), IPI padded to three digits ("049", "053").
INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, CODIGO_TIPO_TRIBUTACAO, CODIGO_TIPO_REDUCAO)
  SELECT '070', 'COM REDUÇÃO DE BASE DE CÁLCULO E ICMS POR SUBSTITUIÇÃO', 1, 1 FROM DUAL
   WHERE NOT EXISTS (SELECT 1 FROM KORVA_FIS.SITUACAO_TRIBUTARIA WHERE CODIGO_SITUACAO_TRIBUTARIA = '070');
INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, CODIGO_TIPO_TRIBUTACAO, CODIGO_TIPO_REDUCAO)
  SELECT '090', 'OUTRAS', 1, 0 FROM DUAL
   WHERE NOT EXISTS (SELECT 1 FROM KORVA_FIS.SITUACAO_TRIBUTARIA WHERE CODIGO_SITUACAO_TRIBUTARIA = '090');
-- Every IPI situation of the NF-e layout: the entry codes the company books
-- and the exit codes its suppliers' documents carry ("De" codes of the memory).
INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, OPERACAO, CODIGO_TIPO_TRIBUTACAO)
  SELECT '001', 'ENTRADA TRIBUTADA COM ALÍQUOTA ZERO', 'E', 2 FROM DUAL
   WHERE NOT EXISTS (SELECT 1 FROM KORVA_FIS.SITUACAO_TRIBUTARIA_IPI WHERE CODIGO_SITUACAO_TRIBUTARIA = '001');
INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, OPERACAO, CODIGO_TIPO_TRIBUTACAO)
  SELECT '002', 'ENTRADA ISENTA', 'E', 2 FROM DUAL
   WHERE NOT EXISTS (SELECT 1 FROM KORVA_FIS.SITUACAO_TRIBUTARIA_IPI WHERE CODIGO_SITUACAO_TRIBUTARIA = '002');
INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, OPERACAO, CODIGO_TIPO_TRIBUTACAO)
  SELECT '004', 'ENTRADA IMUNE', 'E', 2 FROM DUAL
   WHERE NOT EXISTS (SELECT 1 FROM KORVA_FIS.SITUACAO_TRIBUTARIA_IPI WHERE CODIGO_SITUACAO_TRIBUTARIA = '004');
INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, OPERACAO, CODIGO_TIPO_TRIBUTACAO)
  SELECT '005', 'ENTRADA COM SUSPENSÃO', 'E', 3 FROM DUAL
   WHERE NOT EXISTS (SELECT 1 FROM KORVA_FIS.SITUACAO_TRIBUTARIA_IPI WHERE CODIGO_SITUACAO_TRIBUTARIA = '005');
INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, OPERACAO, CODIGO_TIPO_TRIBUTACAO)
  SELECT '049', 'OUTRAS ENTRADAS', 'E', 2 FROM DUAL
   WHERE NOT EXISTS (SELECT 1 FROM KORVA_FIS.SITUACAO_TRIBUTARIA_IPI WHERE CODIGO_SITUACAO_TRIBUTARIA = '049');
INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, OPERACAO, CODIGO_TIPO_TRIBUTACAO)
  SELECT '051', 'SAÍDA TRIBUTADA COM ALÍQUOTA ZERO', 'S', 2 FROM DUAL
   WHERE NOT EXISTS (SELECT 1 FROM KORVA_FIS.SITUACAO_TRIBUTARIA_IPI WHERE CODIGO_SITUACAO_TRIBUTARIA = '051');
INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, OPERACAO, CODIGO_TIPO_TRIBUTACAO)
  SELECT '052', 'SAÍDA ISENTA', 'S', 2 FROM DUAL
   WHERE NOT EXISTS (SELECT 1 FROM KORVA_FIS.SITUACAO_TRIBUTARIA_IPI WHERE CODIGO_SITUACAO_TRIBUTARIA = '052');
INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, OPERACAO, CODIGO_TIPO_TRIBUTACAO)
  SELECT '053', 'SAÍDA NÃO TRIBUTADA', 'S', 3 FROM DUAL
   WHERE NOT EXISTS (SELECT 1 FROM KORVA_FIS.SITUACAO_TRIBUTARIA_IPI WHERE CODIGO_SITUACAO_TRIBUTARIA = '053');
INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, OPERACAO, CODIGO_TIPO_TRIBUTACAO)
  SELECT '054', 'SAÍDA IMUNE', 'S', 2 FROM DUAL
   WHERE NOT EXISTS (SELECT 1 FROM KORVA_FIS.SITUACAO_TRIBUTARIA_IPI WHERE CODIGO_SITUACAO_TRIBUTARIA = '054');
INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, OPERACAO, CODIGO_TIPO_TRIBUTACAO)
  SELECT '055', 'SAÍDA COM SUSPENSÃO', 'S', 3 FROM DUAL
   WHERE NOT EXISTS (SELECT 1 FROM KORVA_FIS.SITUACAO_TRIBUTARIA_IPI WHERE CODIGO_SITUACAO_TRIBUTARIA = '055');
INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, OPERACAO, CODIGO_TIPO_TRIBUTACAO)
  SELECT '099', 'OUTRAS SAÍDAS', 'S', 3 FROM DUAL
   WHERE NOT EXISTS (SELECT 1 FROM KORVA_FIS.SITUACAO_TRIBUTARIA_IPI WHERE CODIGO_SITUACAO_TRIBUTARIA = '099');
INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, OPERACAO,
    CODIGO_TIPO_TRIBUTACAO)
  SELECT 98, 'OUTRAS OPERAÇÕES DE ENTRADA', 'E', 2 FROM DUAL
   WHERE NOT EXISTS (SELECT 1 FROM KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS WHERE CODIGO_SITUACAO_TRIBUTARIA = 98);
UPDATE KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS
   SET ALIQ_PIS_NAO_CUMULATIVO = 1.65, ALIQ_COFINS_NAO_CUMULATIVO = 7.6, ALIQ_PIS_CUMULATIVO = 0.65,
       ALIQ_COFINS_CUMULATIVO = 3
 WHERE CODIGO_SITUACAO_TRIBUTARIA = 50;
INSERT INTO KORVA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES ('PC', 'PEÇA');
INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, DESCRICAO, CODIGO_UNIDADE_MEDIDA, TIPO_MATERIAL,
    ID_CLASSIFICACAO_FISCAL, SITUACAO, APLICACAO_DIRETA, CODIGO_ALMOXARIFADO)
  VALUES (1101, 'RESISTENCIA FOGAO 1800 W', 'RESISTENCIA FOGAO 1800 W', 'PC', 'M', 31, 'D', 0, 1);
INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, DESCRICAO, CODIGO_UNIDADE_MEDIDA, TIPO_MATERIAL,
    ID_CLASSIFICACAO_FISCAL, SITUACAO, APLICACAO_DIRETA, CODIGO_ALMOXARIFADO)
  VALUES (1102, 'RESISTENCIA FOGAO 1200 W', 'RESISTENCIA FOGAO 1200 W', 'PC', 'M', 31, 'D', 0, 1);
INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, DESCRICAO, CODIGO_UNIDADE_MEDIDA, TIPO_MATERIAL,
    ID_CLASSIFICACAO_FISCAL, SITUACAO, APLICACAO_DIRETA, CODIGO_ALMOXARIFADO)
  VALUES (1103, 'CHAVE SELETORA FOGAO', 'CHAVE SELETORA FOGAO', 'PC', 'M', 31, 'D', 0, 1);
UPDATE KORVA_MAT.MATERIAL SET SITUACAO = 'D' WHERE CODIGO_MATERIAL = 1004;
INSERT INTO KORVA_MAT.ESTOQUE (CODIGO_EMPRESA, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, ATIVO)
  SELECT E.CODIGO_EMPRESA, M.CODIGO_MATERIAL, 1, 1 FROM KORVA_FIS.EMPRESA E, KORVA_MAT.MATERIAL M
   WHERE M.CODIGO_MATERIAL IN (1101, 1102, 1103);
INSERT INTO KORVA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO, UNIDADE_DEFAULT)
  VALUES (1101, 'PC', 1, 1);
INSERT INTO KORVA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO, UNIDADE_DEFAULT)
  VALUES (1102, 'PC', 1, 1);
INSERT INTO KORVA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO, UNIDADE_DEFAULT)
  VALUES (1103, 'PC', 1, 1);
INSERT INTO KORVA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO, UNIDADE_DEFAULT)
  VALUES (1004, 'UN', 1, 1);
INSERT INTO KORVA_MAT.MATERIAL_FORNECEDOR (CODIGO_FORNECEDOR, CODIGO_MATERIAL_FORNECEDOR, CODIGO_MATERIAL)
  VALUES (310, '0141400002', 1101);
INSERT INTO KORVA_MAT.MATERIAL_FORNECEDOR (CODIGO_FORNECEDOR, CODIGO_MATERIAL_FORNECEDOR, CODIGO_MATERIAL)
  VALUES (310, '0141400001', 1102);
INSERT INTO KORVA_MAT.MATERIAL_FORNECEDOR (CODIGO_FORNECEDOR, CODIGO_MATERIAL_FORNECEDOR, CODIGO_MATERIAL)
  VALUES (310, '0149000059', 1103);
INSERT INTO KORVA_MAT.DEPARA_NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO_DE, SEQUENCIAL_CATEGORIA_ENTRADA,
    CODIGO_NATUREZA_OPERACAO_PARA)
  VALUES (5101, 30, 1101);
INSERT INTO KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA (CODIGO_ST_DE, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_ST_PARA)
  VALUES ('000', 30, '000');
INSERT INTO KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA (CODIGO_ST_DE, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_ST_PARA)
  VALUES ('200', 30, '000');
INSERT INTO KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA (CODIGO_ST_DE, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_ST_PARA)
  VALUES ('00', 31, '090');
INSERT INTO KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_IPI_DE, SEQUENCIAL_CATEGORIA_ENTRADA,
    CODIGO_SITUACAO_IPI_PARA)
  VALUES ('000', 30, '000');
INSERT INTO KORVA_MAT.DEPARA_ST_PIS_COFINS (CODIGO_ST_PIS_COFINS_DE, SEQUENCIAL_CATEGORIA_ENTRADA,
    CODIGO_ST_PIS_COFINS_PARA)
  VALUES ('02', 30, '50');
INSERT INTO KORVA_MAT.PARAMETRO_IMPORT_XML_CTE (SEQUENCIAL_CATEGORIA_ENTRADA, MATERIAL_DESCRICAO_DE, CODIGO_MATERIAL,
    UNIDADE_MEDIDA, CST_ICMS, ALIQUOTA_ICMS, CST_IPI, ALIQUOTA_IPI, CST_PIS_COFINS, ALIQUOTA_PIS, ALIQUOTA_COFINS)
  VALUES (31, 'FRETE', 1004, 'UN', '090', 12, '049', 0, '98', 0, 0);

-- The freight of the queued CT-e 4402 carried the closed NF-e 2980 of supplier
-- 310: its key, so the CT-e's referenced document is found.
UPDATE KORVA_MAT.NOTA_ENTRADA SET CHAVE_ACESSO_NFE = '42261145987321000106550010000029801000029807'
  WHERE SEQUENCIAL_NOTA_ENTRADA = 45008 AND CHAVE_ACESSO_NFE IS NULL;
-- NF-e 2980 itself came in as the supplier's XML and was closed: its
-- received document and the XML kept under its key (the supplier's NF-e of
-- the note, built from its rows and signed when the store is made), so
-- "e&Doc" on the closed invoice previews the supplier's DANFE.
INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CHAVE_ACESSO, CODIGO_EMPRESA, EMITENTE, FORMA_EMISSAO, SITUACAO,
    USUARIO_CRIACAO, DATA_CRIACAO)
  VALUES (9009, '42261145987321000106550010000029801000029807', 1, 0, 1, 'A', 'DEMO', TRUNC(SYSDATE) - 25 + 9/24);
UPDATE KORVA_MAT.NOTA_ENTRADA SET IMPORTADA = 1, ID_NOTA_FISCAL = 9009 WHERE SEQUENCIAL_NOTA_ENTRADA = 45008;
INSERT INTO KORVA_FIS.MDE_XMLNFE (ID_XMLNFE, CHAVE, ID_MDECONSULTARETORNO, TIPO_CONSULTA, ARQUIVO_XML)
  VALUES (3, '42261145987321000106550010000029801000029807', NULL, 'NFE', NULL);

-- Where that freight starts and ends, by their IBGE codes.
INSERT INTO KORVA_FIN.CIDADE (CODIGO_CIDADE, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE)
  SELECT 4213609, 'PORTO UNIAO', 'SC', 4213609 FROM DUAL
  WHERE NOT EXISTS (SELECT 1 FROM KORVA_FIN.CIDADE WHERE CODIGO_CIDADE = 4213609);
INSERT INTO KORVA_FIN.CIDADE (CODIGO_CIDADE, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE)
  SELECT 4128203, 'UNIAO DA VITORIA', 'PR', 4128203 FROM DUAL
  WHERE NOT EXISTS (SELECT 1 FROM KORVA_FIN.CIDADE WHERE CODIGO_CIDADE = 4128203);
