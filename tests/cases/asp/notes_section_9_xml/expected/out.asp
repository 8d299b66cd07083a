<table class="dvtable">
<tr>
<th class="title" colspan="3">Notes section </th>
</tr>
<tr>
<th class="headfirst" colspan="1" rowspan="1">&nbsp;</th>
<th class="headfirst" colspan="1">2001</th>
<th class="headfirst" colspan="1">2002</th>
</tr>
<tr>
<td class="stub1">North</td>
<td nowrap>1</td><td nowrap>2</td>
</tr>
<tr>
<td class="stub1">South</td>
<td nowrap>3</td><td nowrap>4</td>
</tr>
</table>
<!-- #include file="../dialog/includes/Global1.asp" -->
<%langIndex = 2%>
<span class="notex_value">Mandatory.</span>
<span class="note_value">Optional.<BR>More.</span>
<span class="notev_key">region</span>
<span class="notev_value">As of 2020.</span>
<span class="valuenotex_key">year</span>
<span class="valuenotex_key">2002</span>
<span class="valuenotex_value">Preliminary.</span>
<span class="cellnotex_key">region</span>
<span class="cellnotex_key">South</span>
<span class="cellnotex_value">Estimated.</span>
<span class="lastupdated_key"><%=strLastUpdate(langIndex)%></span>
<span class="lastupdated_value">2005-09-15  09:00</span>
<span class="source_key"><%=strSource(langIndex)%></span>
<span class="source_value">Statistics office</span>
<span class="copyright_key"><%=strCopyright(langIndex)%></span>
<span class="copyright_value"><%=strYes(LangIndex)%></span>
<span class="database_key"><%=strDatabase(langIndex)%></span>
<span class="database_value">Census</span>
<span class="contact_key"><%=strContact(langIndex)%></span>
<span class="contact_value">Ann Berg</span>
<span class="unit_key"><%=strUnit(langIndex)%></span>
<span class="unit_value">number</span>
<span class="stockfa_key"><%=strDatatype(langIndex)%></span>
<span class="stockfa_value"><%=strFlow(langIndex)%></span>
<span class="refperiod_key"><%=strRefPeriod(langIndex)%></span>
<span class="refperiod_value">31 December</span>
<span class="baseperiod_key"><%=strBasePeriod(langIndex)%></span>
<span class="baseperiod_value">Year 2000</span>
<span class="cfprices_key"><%=strPricetype(LangIndex)%></span>
<span class="cfprices_value"><%=strFixPrice(langIndex)%></span>
<span class="seasadj_key"><%=strSeasadj(LangIndex)%></span>
<span class="seasadj_value"><%=strYes(langIndex)%></span>
<span class="matrix_key"><%=strMatrixlbl(langIndex)%></span>
<span class="matrix_value">NS09</span>
