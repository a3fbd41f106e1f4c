<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ja_JP">
<context>
    <name>CAboutDlg</name>
    <message>
        <source>バージョン情報 SaltaroQm</source>
        <translation>About SaltaroQm</translation>
    </message>
</context>
<context>
    <name>CCommBasis</name>
    <message>
        <source>エラーはありません。</source>
        <translation>No error.</translation>
    </message>
    <message>
        <source>ボーレートの設定値が正しくありません。</source>
        <translation>The baud rate setting is not valid.</translation>
    </message>
    <message>
        <source>パリティチェック方法の設定値が正しくありません。</source>
        <translation>The parity setting is not valid.</translation>
    </message>
    <message>
        <source>転送バイト当りの受信ビットが正しくありません。</source>
        <translation>The number of data bits per byte is not valid.</translation>
    </message>
    <message>
        <source>ストップビット数の設定値が正しくありません。</source>
        <translation>The number of stop bits is not valid.</translation>
    </message>
    <message>
        <source>RTS フロー制御の設定値が正しくありません。</source>
        <translation>The RTS flow control setting is not valid.</translation>
    </message>
    <message>
        <source>DTR フロー制御の設定値が正しくありません。</source>
        <translation>The DTR flow control setting is not valid.</translation>
    </message>
    <message>
        <source>ポート番号の設定値が正しくありません。</source>
        <translation>The port number is not valid.</translation>
    </message>
    <message>
        <source>ハンドルの値が正しくありません。</source>
        <translation>The handle is not valid.</translation>
    </message>
    <message>
        <source>ポート番号が１～９６の範囲外です。</source>
        <translation>The port number is outside 1 to 96.</translation>
    </message>
    <message>
        <source>指定ポートは既にオープンされています。</source>
        <translation>The port is already open.</translation>
    </message>
    <message>
        <source>タイムアウト時間(msec) の設定値が正しくありません。</source>
        <translation>The timeout (msec) setting is not valid.</translation>
    </message>
    <message>
        <source>指定ポートはオープンされていません。</source>
        <translation>The port is not open.</translation>
    </message>
    <message>
        <source>１文字指定読み込みで文字長が０でした。</source>
        <translation>A one-character read returned no character.</translation>
    </message>
    <message>
        <source>読み込み領域が足りなくなりました。</source>
        <translation>The read buffer ran out of space.</translation>
    </message>
    <message>
        <source>ダミー０</source>
        <translation>Reserved 0</translation>
    </message>
    <message>
        <source>イベントハンドルを生成できませんでした。</source>
        <translation>The event handle could not be created.</translation>
    </message>
    <message>
        <source>タイムアウトが発生しました。</source>
        <translation>Timed out.</translation>
    </message>
    <message>
        <source>ダミー１</source>
        <translation>Reserved 1</translation>
    </message>
    <message>
        <source>ダミー２</source>
        <translation>Reserved 2</translation>
    </message>
    <message>
        <source>ダミー３</source>
        <translation>Reserved 3</translation>
    </message>
    <message>
        <source>ダミー４</source>
        <translation>Reserved 4</translation>
    </message>
    <message>
        <source>入力上でブレークを検出しました。[EV_BREAK]</source>
        <translation>A break was detected on the input. [EV_BREAK]</translation>
    </message>
    <message>
        <source>CTS（ 送信可）信号の状態が変わりました。[EV_CTS]</source>
        <translation>The CTS (clear to send) signal changed. [EV_CTS]</translation>
    </message>
    <message>
        <source>DSR（ データセットレディ）信号の状態が変わりました。[EV_DSR]</source>
        <translation>The DSR (data set ready) signal changed. [EV_DSR]</translation>
    </message>
    <message>
        <source>回線状態エラーが発生したとき。回線状態エラーには、CE_FRAME、CE_OVERRUN、CE_RXPARITY があります。[EV_ERR]</source>
        <translation>A line status error occurred. Line status errors are CE_FRAME, CE_OVERRUN and CE_RXPARITY. [EV_ERR]</translation>
    </message>
    <message>
        <source>呼び出し信号を検出しました。[EV_RING]</source>
        <translation>A ring indicator was detected. [EV_RING]</translation>
    </message>
    <message>
        <source>RLSD(=CD)（ 受信線信号検出）信号の状態が変わりました。[EV_RLSD]</source>
        <translation>The RLSD (=CD, receive line signal detect) signal changed. [EV_RLSD]</translation>
    </message>
    <message>
        <source>1 文字受信し、入力バッファに入れました。[EV_RXCHAR]</source>
        <translation>A character was received and placed in the input buffer. [EV_RXCHAR]</translation>
    </message>
    <message>
        <source>イベント文字を受信し、入力バッファに入れました。[EV_RXFLAG]</source>
        <translation>The event character was received and placed in the input buffer. [EV_RXFLAG]</translation>
    </message>
    <message>
        <source>出力バッファの最後の文字を送信しました。[EV_TXEMPTY]</source>
        <translation>The last character of the output buffer was sent. [EV_TXEMPTY]</translation>
    </message>
</context>
<context>
    <name>CCommDlg</name>
    <message>
        <source>のグラフレンジが正しくありません。</source>
        <translation>: the graph range is not valid.</translation>
    </message>
    <message>
        <source>被験者名が長すぎます（%zu バイトまで）。</source>
        <translation>The subject name is too long (at most %zu bytes).</translation>
    </message>
    <message>
        <source>被験者試技番号が正しくありません。</source>
        <translation>The trial number is not valid.</translation>
    </message>
    <message>
        <source>測定回数が正しくありません。</source>
        <translation>The number of jumps is not valid.</translation>
    </message>
    <message>
        <source>測定時間(sec)が正しくありません。</source>
        <translation>The measuring time (sec) is not valid.</translation>
    </message>
    <message>
        <source>リズム値が正しくありません。</source>
        <translation>The rhythm is not valid.</translation>
    </message>
    <message>
        <source>メトロノームのリズムが継続時間の倍以下なのでリズムを遅くするか、継続時間を短くして下さい。</source>
        <translation>The metronome&apos;s rhythm is at most twice the tone&apos;s length: make the rhythm slower or the tone shorter.</translation>
    </message>
    <message>
        <source>現在値のフォントサイズが正しくありません。</source>
        <translation>The font size of the current values is not valid.</translation>
    </message>
    <message>
        <source>グラフも現在値も表示対象になっていません。</source>
        <translation>Neither graphs nor current values are chosen to be shown.</translation>
    </message>
    <message>
        <source>計測値情報時の一覧表示数が正しくありません。</source>
        <translation>The number of rows of the jump list is not valid.</translation>
    </message>
    <message>
        <source>計測値情報時のソート項目が選ばれていません。</source>
        <translation>No sort item is chosen for the jump list.</translation>
    </message>
    <message>
        <source>統計情報のフォントサイズが正しくありません。</source>
        <translation>The font size of the statistics is not valid.</translation>
    </message>
    <message>
        <source>装置が未接続です。装置を接続してからＯＫボタンを押してください</source>
        <translation>The device is not connected. Connect it, then press OK</translation>
    </message>
</context>
<context>
    <name>CHistoryDlg</name>
    <message>
        <source>履歴フォルダの指定</source>
        <translation>Choose the history folder</translation>
    </message>
    <message>
        <source>フォルダの選択(&amp;F)...</source>
        <translation>Choose &amp;Folder...</translation>
    </message>
    <message>
        <source>再読み込み(&amp;R)</source>
        <translation>&amp;Reload</translation>
    </message>
    <message>
        <source>フォルダ:</source>
        <translation>Folder:</translation>
    </message>
    <message>
        <source>被験者:</source>
        <translation>Subject:</translation>
    </message>
    <message>
        <source>項目:</source>
        <translation>Metric:</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>読み込み中...</source>
        <translation>Reading...</translation>
    </message>
    <message>
        <source>%1 件の試技、読み込めなかったファイル %2 件</source>
        <translation>%1 trials, %2 files could not be read</translation>
    </message>
    <message>
        <source>、時間から計算し直した試技 %1 件</source>
        <translation>, %1 trials computed again from their times</translation>
    </message>
    <message>
        <source>フォルダを読めません: </source>
        <translation>The folder cannot be read: </translation>
    </message>
    <message>
        <source>ファイル名を表示</source>
        <translation>Show File Names</translation>
    </message>
    <message>
        <source>履歴</source>
        <translation>History</translation>
    </message>
    <message>
        <source>全員</source>
        <translation>Everyone</translation>
    </message>
</context>
<context>
    <name>CJumpMeasuredSorter</name>
    <message>
        <source>領域が不足しています。</source>
        <translation>Not enough memory.</translation>
    </message>
    <message>
        <source>ソート項目の書式が不正です。</source>
        <translation>The sort item is malformed.</translation>
    </message>
    <message>
        <source>№の書式が不正です。</source>
        <translation>The jump number is malformed.</translation>
    </message>
    <message>
        <source>Indexの書式が不正です。</source>
        <translation>The index is malformed.</translation>
    </message>
    <message>
        <source>ソート情報の書式が不正です。</source>
        <translation>The sort settings are malformed.</translation>
    </message>
    <message>
        <source>計測値データ数が１以下です。</source>
        <translation>There is one measured row or none.</translation>
    </message>
</context>
<context>
    <name>CJumpReport</name>
    <message>
        <source>統計情報</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <source>計測値一覧</source>
        <translation>Measured values</translation>
    </message>
    <message>
        <source>採点</source>
        <translation>Score</translation>
    </message>
    <message>
        <source>計測開始時刻：%02u/%02u/%02u %02u:%02u:%02u</source>
        <translation>Start time: %02u/%02u/%02u %02u:%02u:%02u</translation>
    </message>
    <message>
        <source>跳躍回数：%u 回</source>
        <translation>Jumps: %u</translation>
    </message>
    <message>
        <source>着地時間</source>
        <translation>Landing</translation>
    </message>
    <message>
        <source>離地時間</source>
        <translation>Take-off</translation>
    </message>
</context>
<context>
    <name>CJumpResultIo</name>
    <message>
        <source>領域が不足しています。</source>
        <translation>Not enough memory.</translation>
    </message>
    <message>
        <source>計測開始時刻が不正です。</source>
        <translation>The start time is not valid.</translation>
    </message>
    <message>
        <source>被験者番号が不正です。</source>
        <translation>The subject number is not valid.</translation>
    </message>
    <message>
        <source>設定文字列が文字長０です。</source>
        <translation>The text is empty.</translation>
    </message>
    <message>
        <source>被験者体重(kg)が不正です。</source>
        <translation>The body weight (kg) is not valid.</translation>
    </message>
    <message>
        <source>被験者試技番号が不正です。</source>
        <translation>The trial number is not valid.</translation>
    </message>
    <message>
        <source>計測時間(μs)配列の予約に失敗しました。</source>
        <translation>Reserving the measured times (μs) failed.</translation>
    </message>
    <message>
        <source>計測時間(μs)の取得に失敗しました。</source>
        <translation>Reading the measured times (μs) failed.</translation>
    </message>
    <message>
        <source>係数計算に失敗しました。</source>
        <translation>Computing the metrics failed.</translation>
    </message>
    <message>
        <source>統計情報計算に失敗しました。</source>
        <translation>Computing the statistics failed.</translation>
    </message>
    <message>
        <source>データ番号が不正です。</source>
        <translation>The data number is not valid.</translation>
    </message>
    <message>
        <source>計測開始時刻行の書式が不正です。</source>
        <translation>The start time line is malformed.</translation>
    </message>
    <message>
        <source>被験者番号行の書式が不正です。</source>
        <translation>The subject number line is malformed.</translation>
    </message>
    <message>
        <source>被験者名行の書式が不正です。</source>
        <translation>The subject name line is malformed.</translation>
    </message>
    <message>
        <source>被験者体重(kg)行の書式が不正です。</source>
        <translation>The body weight (kg) line is malformed.</translation>
    </message>
    <message>
        <source>被験者試技番号行の書式が不正です。</source>
        <translation>The trial number line is malformed.</translation>
    </message>
    <message>
        <source>データ数行の書式が不正です。</source>
        <translation>The data count line is malformed.</translation>
    </message>
    <message>
        <source>計測データ行の書式が不正です。</source>
        <translation>A data line is malformed.</translation>
    </message>
    <message>
        <source>%sため、全ての値を着地・離地時間から計算し直しました。</source>
        <translation>%s, so every value was computed again from the landing and take-off times.</translation>
    </message>
    <message>
        <source>統計情報の%sの行に値が足りない</source>
        <translation>the statistics&apos; %s line lacks values</translation>
    </message>
</context>
<context>
    <name>CMainFrame</name>
    <message>
        <source>計測結果の読み込み(&amp;R)...</source>
        <translation>&amp;Read Results...</translation>
    </message>
    <message>
        <source>計測結果の保存(&amp;S)...</source>
        <translation>&amp;Save Results...</translation>
    </message>
    <message>
        <source>計測結果の保存</source>
        <translation>Save the results</translation>
    </message>
    <message>
        <source>レポートの保存(&amp;P)...</source>
        <translation>Save Re&amp;port...</translation>
    </message>
    <message>
        <source>計測結果のレポートをPDFで保存</source>
        <translation>Save a report of the results as PDF</translation>
    </message>
    <message>
        <source>履歴(&amp;H)...</source>
        <translation>&amp;History...</translation>
    </message>
    <message>
        <source>被験者ごとの試技の推移</source>
        <translation>Each subject&apos;s trials over time</translation>
    </message>
    <message>
        <source>採点ルール(&amp;K)...</source>
        <translation>Scoring Rule(&amp;K)...</translation>
    </message>
    <message>
        <source>採点する跳躍と上位平均の跳躍数</source>
        <translation>Which jumps are scored, and how many best jumps are averaged</translation>
    </message>
    <message>
        <source>アプリケーションの終了(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>条件設定ダイアログを表示</source>
        <translation>Show the measurement conditions dialog</translation>
    </message>
    <message>
        <source>スタート</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>ストップ</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>バージョン情報 SaltaroQm(&amp;A)...</source>
        <translation>&amp;About SaltaroQm...</translation>
    </message>
    <message>
        <source>ファイル(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>設定(&amp;S)</source>
        <translation>&amp;Settings</translation>
    </message>
    <message>
        <source>セッション(&amp;E)</source>
        <translation>S&amp;ession</translation>
    </message>
    <message>
        <source>ヘルプ(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>標準</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>ToolBar表示(&amp;T)</source>
        <translation>&amp;Toolbar</translation>
    </message>
    <message>
        <source>新規作成</source>
        <translation>New</translation>
    </message>
    <message>
        <source>開く</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>上書き保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>返信情報</source>
        <translation>Replies</translation>
    </message>
    <message>
        <source>レディ</source>
        <translation>Ready</translation>
    </message>
</context>
<context>
    <name>CSaltaroIniIo</name>
    <message>
        <source>%sの書式が不正です。</source>
        <translation>The settings entry &quot;%s&quot; is malformed.</translation>
    </message>
</context>
<context>
    <name>CSaltaroQmDoc</name>
    <message>
        <source>ファイル<byte value="xd"/>
(</source>
        <translation>File<byte value="xd"/>
(</translation>
    </message>
    <message>
        <source>)<byte value="xd"/>
の読込みに失敗しました。</source>
        <translation>)<byte value="xd"/>
could not be read.</translation>
    </message>
    <message>
        <source>読込みファイル<byte value="xd"/>
(</source>
        <translation>The file to read<byte value="xd"/>
(</translation>
    </message>
    <message>
        <source>)<byte value="xd"/>
がオープンできません。</source>
        <translation>)<byte value="xd"/>
cannot be opened.</translation>
    </message>
    <message>
        <source>ｉｎｉファイル<byte value="xd"/>
(</source>
        <translation>The ini file<byte value="xd"/>
(</translation>
    </message>
    <message>
        <source>)<byte value="xd"/>
が初期化できません。</source>
        <translation>)<byte value="xd"/>
cannot be initialised.</translation>
    </message>
    <message>
        <source>書込みファイル<byte value="xd"/>
(</source>
        <translation>The file to write<byte value="xd"/>
(</translation>
    </message>
    <message>
        <source>)<byte value="xd"/>
の書込みに失敗しました。</source>
        <translation>)<byte value="xd"/>
could not be written.</translation>
    </message>
    <message>
        <source>書き込みファイル<byte value="xd"/>
(</source>
        <translation>The file to write<byte value="xd"/>
(</translation>
    </message>
    <message>
        <source>)<byte value="xd"/>
の書き込みに失敗しました。</source>
        <translation>)<byte value="xd"/>
could not be written.</translation>
    </message>
    <message>
        <source>計測結果が保存されていません。終了しますか？</source>
        <translation>The results are not saved. Exit anyway?</translation>
    </message>
    <message>
        <source>計測結果が保存されていません。上書きしますか？</source>
        <translation>The results are not saved. Replace them?</translation>
    </message>
    <message>
        <source>計測中は計測結果を読み込めません。計測を停止してから読み込んでください。</source>
        <translation>Results cannot be read while measuring. Stop the measurement, then read them.</translation>
    </message>
    <message>
        <source>読込み計測結果ファイルの指定</source>
        <translation>Choose the result file to read</translation>
    </message>
    <message>
        <source>計測結果ファイルの指定</source>
        <translation>Choose the result file</translation>
    </message>
    <message>
        <source>csvファイル (*.csv)|*.csv|全てのファイル (*.*)|*.*||</source>
        <translation>CSV files (*.csv)|*.csv|All files (*.*)|*.*||</translation>
    </message>
    <message>
        <source><byte value="xd"/>
設定ファイルはありますが読み込めません。ファイルはそのまま残し、今回は既定の設定で動作します（この設定は保存しません）。</source>
        <translation><byte value="xd"/>
The settings file exists but cannot be read. It is left as it is, and this run uses the default settings (they will not be saved).</translation>
    </message>
    <message>
        <source><byte value="xd"/>
起動時に設定ファイルを読み込めなかったため、ファイルはそのまま残しました。</source>
        <translation><byte value="xd"/>
The settings file could not be read at start, so it was left as it is.</translation>
    </message>
    <message>
        <source>保存されていない計測結果が残っています。<byte value="xd"/>
<byte value="xd"/>
被験者名：%s<byte value="xd"/>
計測開始時刻：%s<byte value="xd"/>
跳躍回数：%u 回%s<byte value="xd"/>
<byte value="xd"/>
復元しますか？</source>
        <translation>Unsaved results were left behind.<byte value="xd"/>
<byte value="xd"/>
Subject: %s<byte value="xd"/>
Start time: %s<byte value="xd"/>
Jumps: %u%s<byte value="xd"/>
<byte value="xd"/>
Restore them?</translation>
    </message>
    <message>
        <source><byte value="xd"/>
（ファイルの最後の記録は途中で切れていたため、除きました。）</source>
        <translation><byte value="xd"/>
(The last record of the file was cut short and has been left out.)</translation>
    </message>
    <message>
        <source>保存されていない計測結果のファイルを読めませんでした。<byte value="xd"/>
ファイルは次の名前で残しました：<byte value="xd"/>
</source>
        <translation>The file of unsaved results could not be read.<byte value="xd"/>
It was kept under this name:<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>保存されていない計測結果のファイルを読めませんでした。<byte value="xd"/>
ファイルはそのまま残しました：<byte value="xd"/>
</source>
        <translation>The file of unsaved results could not be read.<byte value="xd"/>
It was left as it is:<byte value="xd"/>
</translation>
    </message>
    <message>
        <source><byte value="xd"/>
<byte value="xd"/>
（計測結果は次のファイルに残し、saltaro-cli recover --from で取り出せます：<byte value="xd"/>
%s）</source>
        <translation><byte value="xd"/>
<byte value="xd"/>
(The results are kept in this file; saltaro-cli recover --from brings them back:<byte value="xd"/>
%s)</translation>
    </message>
    <message>
        <source><byte value="xd"/>
<byte value="xd"/>
（「いいえ」のときは、次のファイルに残し、saltaro-cli recover --from で取り出せます：<byte value="xd"/>
%s）</source>
        <translation><byte value="xd"/>
<byte value="xd"/>
(With &quot;No&quot; they are kept in this file; saltaro-cli recover --from brings them back:<byte value="xd"/>
%s)</translation>
    </message>
    <message>
        <source><byte value="xd"/>
（ファイルの途中の記録が壊れていたため、その記録以降は除きました。）</source>
        <translation><byte value="xd"/>
(A record in the middle of the file was damaged; it and the records after it have been left out.)</translation>
    </message>
    <message>
        <source><byte value="xd"/>
<byte value="xd"/>
（元のファイルは、どちらの答えでも次の名前で残し、saltaro-cli recover --from で取り出せます：<byte value="xd"/>
%s）</source>
        <translation><byte value="xd"/>
<byte value="xd"/>
(Whatever the answer, the original file is kept under this name; saltaro-cli recover --from brings it back:<byte value="xd"/>
%s)</translation>
    </message>
</context>
<context>
    <name>CSaltaroQmView</name>
    <message>
        <source>Graph クラスのCreateに失敗しました。</source>
        <translation>Creating a Graph failed.</translation>
    </message>
    <message>
        <source>Graph クラスのSetFgColorに失敗しました。</source>
        <translation>Setting a Graph&apos;s colour failed.</translation>
    </message>
    <message>
        <source>%d 回</source>
        <translation>Jump %d</translation>
    </message>
    <message>
        <source>%.1f 秒</source>
        <translation>%.1f s</translation>
    </message>
</context>
<context>
    <name>CScoreRuleDlg</name>
    <message>
        <source> 秒</source>
        <translation> s</translation>
    </message>
    <message>
        <source> 回</source>
        <translation> jumps</translation>
    </message>
    <message>
        <source>最初に除く跳躍数:</source>
        <translation>Jumps left out at the start:</translation>
    </message>
    <message>
        <source>最小接地時間:</source>
        <translation>Shortest contact time:</translation>
    </message>
    <message>
        <source>最小滞空時間:</source>
        <translation>Shortest flight time:</translation>
    </message>
    <message>
        <source>上位平均の跳躍数:</source>
        <translation>Best jumps averaged:</translation>
    </message>
    <message>
        <source>条件を満たさない跳躍は採点されず、一覧に残ります。計測結果ファイルは変わりません。</source>
        <translation>Jumps that do not meet the rule are not scored and stay in the list. The result file does not change.</translation>
    </message>
    <message>
        <source>採点ルール</source>
        <translation>Scoring Rule</translation>
    </message>
</context>
<context>
    <name>CSessionPane</name>
    <message>
        <source>番号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>氏名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>試技</source>
        <translation>Trial</translation>
    </message>
    <message>
        <source>各試技のRJ指数</source>
        <translation>RJ index of each trial</translation>
    </message>
    <message>
        <source>最高</source>
        <translation>Best</translation>
    </message>
    <message>
        <source>セッション：%s
試技 %zu / %zu</source>
        <translation>Session: %s
Trials %zu / %zu</translation>
    </message>
    <message>
        <source>（終了）</source>
        <translation> (ended)</translation>
    </message>
    <message>
        <source>（すべての試技が終わりました）</source>
        <translation> (all trials done)</translation>
    </message>
    <message>
        <source>
次：%d %s 試技%d</source>
        <translation>
Next: %d %s trial %d</translation>
    </message>
    <message>
        <source>
最高 RJ指数：</source>
        <translation>
Best RJ index: </translation>
    </message>
    <message>
        <source>：</source>
        <translation>: </translation>
    </message>
</context>
<context>
    <name>CSessionStartDlg</name>
    <message>
        <source>（全員）</source>
        <translation>(everyone)</translation>
    </message>
    <message>
        <source>参照...</source>
        <translation>Browse...</translation>
    </message>
    <message>
        <source>セッションの開始</source>
        <translation>Start a Session</translation>
    </message>
    <message>
        <source>セッションのフォルダ：</source>
        <translation>Session folder:</translation>
    </message>
    <message>
        <source>セッションのフォルダ</source>
        <translation>Session folder</translation>
    </message>
    <message>
        <source>名簿：</source>
        <translation>Roster:</translation>
    </message>
    <message>
        <source>名簿の読み込み</source>
        <translation>Read a Roster</translation>
    </message>
    <message>
        <source>csvファイル (*.csv);;全てのファイル (*)</source>
        <translation>CSV files (*.csv);;All files (*)</translation>
    </message>
    <message>
        <source>選手ごとの試技数：</source>
        <translation>Trials per athlete:</translation>
    </message>
    <message>
        <source>グループ：</source>
        <translation>Group:</translation>
    </message>
</context>
<context>
    <name>CTextFileQm</name>
    <message>
        <source>バージョン情報が不正です。</source>
        <translation>The version line is not valid.</translation>
    </message>
    <message>
        <source>コメント行の先頭文字が不正です。</source>
        <translation>A comment line starts with a wrong character.</translation>
    </message>
    <message>
        <source>ファイル名が指定されていません。</source>
        <translation>No file name was given.</translation>
    </message>
    <message>
        <source>ファイルはオープン済みです。</source>
        <translation>The file is already open.</translation>
    </message>
    <message>
        <source>読み込みファイルのオープンに失敗しました。</source>
        <translation>The file to read could not be opened.</translation>
    </message>
    <message>
        <source>書き込みファイルのオープンに失敗しました。</source>
        <translation>The file to write could not be opened.</translation>
    </message>
    <message>
        <source>ファイルがオープンしていません。</source>
        <translation>The file is not open.</translation>
    </message>
    <message>
        <source>位置移動の指定が不正です。</source>
        <translation>The position to move to is not valid.</translation>
    </message>
    <message>
        <source>ファイルは書き込みモードでオープンしています。</source>
        <translation>The file is open for writing.</translation>
    </message>
    <message>
        <source>バージョン情報の書式が不正です。</source>
        <translation>The version line is malformed.</translation>
    </message>
    <message>
        <source>ファイルは読み込みモードでオープンしています。</source>
        <translation>The file is open for reading.</translation>
    </message>
    <message>
        <source>連続コメント行の上限値を超えました。</source>
        <translation>Too many comment lines in a row.</translation>
    </message>
    <message>
        <source>行の長さが上限を超えました。</source>
        <translation>A line is longer than allowed.</translation>
    </message>
</context>
<context>
    <name>CTrendChart</name>
    <message>
        <source>被験者を選ぶと推移が表示されます</source>
        <translation>Choose a subject to see the trend</translation>
    </message>
    <message>
        <source>上位平均</source>
        <translation>Mean of best</translation>
    </message>
    <message>
        <source>平均</source>
        <translation>Mean</translation>
    </message>
    <message>
        <source>最高</source>
        <translation>Best</translation>
    </message>
    <message>
        <source>最良</source>
        <translation>Best</translation>
    </message>
    <message>
        <source>採点 ＲＪ指数</source>
        <translation>Scored RJ index</translation>
    </message>
</context>
<context>
    <name>CommDlgControlTable</name>
    <message>
        <source>条件設定ダイアログ</source>
        <translation>Measurement Conditions</translation>
    </message>
    <message>
        <source>Commポート：</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>被験者番号：</source>
        <translation>Subject no.:</translation>
    </message>
    <message>
        <source>被験者名：</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>被験者体重(kg)：</source>
        <translation>Weight (kg):</translation>
    </message>
    <message>
        <source>試技番号：</source>
        <translation>Trial:</translation>
    </message>
    <message>
        <source>測定タイプ</source>
        <translation>Measure by</translation>
    </message>
    <message>
        <source>測定回数：</source>
        <translation>Jumps:</translation>
    </message>
    <message>
        <source>測定時間(sec)：</source>
        <translation>Time (sec):</translation>
    </message>
    <message>
        <source>現在値の表示：</source>
        <translation>Current values:</translation>
    </message>
    <message>
        <source>フォントサイズ：</source>
        <translation>Font size:</translation>
    </message>
    <message>
        <source>一覧情報の表示：</source>
        <translation>Table:</translation>
    </message>
    <message>
        <source>統計情報</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <source>計測値情報</source>
        <translation>Jump list</translation>
    </message>
    <message>
        <source>一覧表示数：</source>
        <translation>Rows:</translation>
    </message>
    <message>
        <source>昇順</source>
        <translation>Asc.</translation>
    </message>
    <message>
        <source>降順</source>
        <translation>Desc.</translation>
    </message>
    <message>
        <source>ソート：</source>
        <translation>Sort:</translation>
    </message>
    <message>
        <source>スタートブザー</source>
        <translation>Start beep</translation>
    </message>
    <message>
        <source>メトロノーム</source>
        <translation>Metronome</translation>
    </message>
    <message>
        <source>リズム：</source>
        <translation>Rhythm:</translation>
    </message>
    <message>
        <source>音の高さ</source>
        <translation>Pitch</translation>
    </message>
    <message>
        <source>低</source>
        <translation>Low</translation>
    </message>
    <message>
        <source>中</source>
        <translation>Mid</translation>
    </message>
    <message>
        <source>高</source>
        <translation>High</translation>
    </message>
    <message>
        <source>継続時間</source>
        <translation>Length</translation>
    </message>
    <message>
        <source>短</source>
        <translation>Short</translation>
    </message>
    <message>
        <source>長</source>
        <translation>Long</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>のグラフレンジ：</source>
        <translation> graph:</translation>
    </message>
    <message>
        <source>オートスケール</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>マニュアル</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>～</source>
        <translation>~</translation>
    </message>
</context>
<context>
    <name>CommandEnablingTable</name>
    <message>
        <source>条件設定ダイアログ...(&amp;C)</source>
        <translation>&amp;Conditions...</translation>
    </message>
    <message>
        <source>スタート(&amp;S)   Enter/F1</source>
        <translation>&amp;Start   Enter/F1</translation>
    </message>
    <message>
        <source>ストップ(&amp;E)   Space/F2</source>
        <translation>Stop(&amp;E)   Space/F2</translation>
    </message>
</context>
<context>
    <name>ControllerTexts</name>
    <message>
        <source>StartQmEventThread()に失敗しました。</source>
        <translation>StartQmEventThread() failed.</translation>
    </message>
    <message>
        <source>計測結果が保存されていません。データを上書きしてよろしいですか？</source>
        <translation>The results are not saved. Replace the data?</translation>
    </message>
    <message>
        <source>StartQmThreadMetronome()に失敗しました。</source>
        <translation>StartQmThreadMetronome() failed.</translation>
    </message>
    <message>
        <source>通信障害 発生!</source>
        <translation>Communication failure!</translation>
    </message>
    <message>
        <source>メトロノーム正常終了</source>
        <translation>Metronome ended normally</translation>
    </message>
    <message>
        <source>メトロノーム異常終了</source>
        <translation>Metronome ended abnormally</translation>
    </message>
    <message>
        <source>タイムアウトが発生しました。</source>
        <translation>Timed out.</translation>
    </message>
    <message>
        <source>計測データの保全ファイル（%s）を使えません。<byte value="xd"/>
この計測結果は保存するまで、異常終了で失われる恐れがあります。</source>
        <translation>The safety file of the measurement (%s) cannot be used.<byte value="xd"/>
Until they are saved, these results could be lost if the program ends abnormally.</translation>
    </message>
    <message>
        <source>計測データの保全ファイルへの書き込みに失敗しました。<byte value="xd"/>
計測は続きますが、保存するまで、異常終了で失われる恐れがあります。</source>
        <translation>Writing to the safety file of the measurement failed.<byte value="xd"/>
The measurement goes on, but until it is saved it could be lost if the program ends abnormally.</translation>
    </message>
    <message>
        <source>計測器が応答しません。計測するには計測条件の設定でOKを押してください。</source>
        <translation>The device does not answer. To measure, press OK in the measurement conditions.</translation>
    </message>
</context>
<context>
    <name>FileDialogListModel</name>
    <message>
        <source>フォルダ</source>
        <translation>Folder</translation>
    </message>
</context>
<context>
    <name>GraphConfiguration</name>
    <message>
        <source>%d (回)</source>
        <translation>%d (jumps)</translation>
    </message>
</context>
<context>
    <name>HistoryTableModel</name>
    <message>
        <source>開始時刻</source>
        <translation>Start time</translation>
    </message>
    <message>
        <source>被験者番号</source>
        <translation>Subject no.</translation>
    </message>
    <message>
        <source>被験者名</source>
        <translation>Subject</translation>
    </message>
    <message>
        <source>試技番号</source>
        <translation>Trial</translation>
    </message>
    <message>
        <source>跳躍数</source>
        <translation>Jumps</translation>
    </message>
    <message>
        <source>ファイル名</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>採点 ＲＪ指数 最高</source>
        <translation>Scored RJ index best</translation>
    </message>
    <message>
        <source>採点 ＲＪ指数 上位%1平均</source>
        <translation>Scored RJ index mean of best %1</translation>
    </message>
    <message>
        <source>%1 最良</source>
        <translation>%1 best</translation>
    </message>
    <message>
        <source>%1 平均</source>
        <translation>%1 mean</translation>
    </message>
</context>
<context>
    <name>LanguageMenu</name>
    <message>
        <source>表示(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>言語(&amp;L)</source>
        <translation>&amp;Language</translation>
    </message>
    <message>
        <source>言語は次回の起動から切り替わります。</source>
        <translation>The language changes at the next start.</translation>
    </message>
</context>
<context>
    <name>MetricCatalogue</name>
    <message>
        <source>接地時間</source>
        <translation>Contact time</translation>
    </message>
    <message>
        <source>滞空時間</source>
        <translation>Flight time</translation>
    </message>
    <message>
        <source>接地滞空比</source>
        <translation>Contact/flight</translation>
    </message>
    <message>
        <source>跳躍高</source>
        <translation>Jump height</translation>
    </message>
    <message>
        <source>ＲＪ指数</source>
        <translation>RJ index</translation>
    </message>
    <message>
        <source>RJ指数</source>
        <translation>RJ index</translation>
    </message>
    <message>
        <source>パワー</source>
        <translation>Power</translation>
    </message>
</context>
<context>
    <name>PosixTty</name>
    <message>
        <source>このシリアルポートを開く権限がありません。ユーザーを dialout グループに加え、ログインし直してください。</source>
        <translation>You may not open this serial port. Add the user to the dialout group and log in again.</translation>
    </message>
    <message>
        <source>このシリアルポートは他のプログラムが使用中です。</source>
        <translation>Another program is using this serial port.</translation>
    </message>
    <message>
        <source>このシリアルポートはありません（装置が接続されていません）。</source>
        <translation>This serial port does not exist (the device is not connected).</translation>
    </message>
    <message>
        <source>シリアルポートとの接続が切れました（装置が取り外されました）。</source>
        <translation>The serial port was lost (the device was unplugged).</translation>
    </message>
    <message>
        <source>シリアルポートではありません。</source>
        <translation>This is not a serial port.</translation>
    </message>
    <message>
        <source>このシリアルポートは指定された通信設定に対応していません。</source>
        <translation>This serial port does not support the line settings asked for.</translation>
    </message>
</context>
<context>
    <name>RecordOptions</name>
    <message>
        <source>被験者番号が正しくありません。</source>
        <translation>The subject number is not valid.</translation>
    </message>
    <message>
        <source>被験者名が正しくありません。</source>
        <translation>The subject name is not valid.</translation>
    </message>
    <message>
        <source>被験者体重(kg)が正しくありません。</source>
        <translation>The body weight (kg) is not valid.</translation>
    </message>
    <message>
        <source>被験者試技番号が正しくありません。</source>
        <translation>The trial number is not valid.</translation>
    </message>
    <message>
        <source>測定回数が正しくありません。</source>
        <translation>The number of jumps is not valid.</translation>
    </message>
    <message>
        <source>測定時間(sec)が正しくありません。</source>
        <translation>The measuring time (sec) is not valid.</translation>
    </message>
    <message>
        <source>被験者名が長すぎます（%zu バイトまで）。</source>
        <translation>The subject name is too long (at most %zu bytes).</translation>
    </message>
    <message>
        <source>被験者名にShift_JIS(CP932)で表せない文字があります。</source>
        <translation>The subject name has a character that Shift_JIS (CP932) cannot hold.</translation>
    </message>
</context>
<context>
    <name>RecordRun</name>
    <message>
        <source>装置が未接続です。装置を接続してからＯＫボタンを押してください</source>
        <translation>The device is not connected. Connect it, then press OK</translation>
    </message>
</context>
<context>
    <name>ResultFileReader</name>
    <message>
        <source>%u 回目の%s %s が着地・離地時間から求まる %s〜%s に入らない</source>
        <translation>Jump %u: %s %s is not within %s to %s, which the landing and take-off times give</translation>
    </message>
</context>
<context>
    <name>RosterReader</name>
    <message>
        <source>%zu行目：</source>
        <translation>Line %zu: </translation>
    </message>
    <message>
        <source><byte value="xd"/>
ほか %zu 件</source>
        <translation><byte value="xd"/>
and %zu more</translation>
    </message>
    <message>
        <source>引用符（&quot;）が閉じられていません。</source>
        <translation>A quote (&quot;) is not closed.</translation>
    </message>
    <message>
        <source>名簿に見出しの行がありません。</source>
        <translation>The roster has no heading line.</translation>
    </message>
    <message>
        <source>「%s」の列がありません。</source>
        <translation>There is no column &quot;%s&quot;.</translation>
    </message>
    <message>
        <source>（番号「%s」）</source>
        <translation> (number &quot;%s&quot;)</translation>
    </message>
    <message>
        <source>番号 %s は %zu行目と重なっています。</source>
        <translation>Number %s is also on line %zu.</translation>
    </message>
    <message>
        <source>（体重(kg)「%s」）</source>
        <translation> (weight (kg) &quot;%s&quot;)</translation>
    </message>
    <message>
        <source>名簿に選手がいません。</source>
        <translation>The roster has no athletes.</translation>
    </message>
    <message>
        <source>名簿ファイル<byte value="xd"/>
(%s)<byte value="xd"/>
はファイルではありません。</source>
        <translation>The roster<byte value="xd"/>
(%s)<byte value="xd"/>
is not a file.</translation>
    </message>
    <message>
        <source>名簿ファイル<byte value="xd"/>
(%s)<byte value="xd"/>
がオープンできません。（%s）</source>
        <translation>The roster<byte value="xd"/>
(%s)<byte value="xd"/>
cannot be opened. (%s)</translation>
    </message>
    <message>
        <source>名簿ファイル<byte value="xd"/>
(%s)<byte value="xd"/>
の読込みに失敗しました。</source>
        <translation>The roster<byte value="xd"/>
(%s)<byte value="xd"/>
could not be read.</translation>
    </message>
    <message>
        <source>名簿ファイル<byte value="xd"/>
(%s)<byte value="xd"/>
は名簿として大きすぎます。</source>
        <translation>The roster<byte value="xd"/>
(%s)<byte value="xd"/>
is too large for a roster.</translation>
    </message>
    <message>
        <source>名簿ファイル<byte value="xd"/>
(%s)<byte value="xd"/>
を読み込めません。次の行を直してください。<byte value="xd"/>
</source>
        <translation>The roster<byte value="xd"/>
(%s)<byte value="xd"/>
cannot be read. Correct these lines:<byte value="xd"/>
</translation>
    </message>
</context>
<context>
    <name>SaveReportCommand</name>
    <message>
        <source>レポートファイルの指定</source>
        <translation>Choose the report file</translation>
    </message>
    <message>
        <source>PDFファイル (*.pdf)|*.pdf|全てのファイル (*.*)|*.*||</source>
        <translation>PDF files (*.pdf)|*.pdf|All files (*.*)|*.*||</translation>
    </message>
</context>
<context>
    <name>StatisticsBlock</name>
    <message>
        <source>平均</source>
        <translation>Mean</translation>
    </message>
    <message>
        <source>標準偏差</source>
        <translation>Std. dev.</translation>
    </message>
    <message>
        <source>最大値</source>
        <translation>Maximum</translation>
    </message>
    <message>
        <source>最大値回</source>
        <translation>Max. jump</translation>
    </message>
    <message>
        <source>最大値時間</source>
        <translation>Max. time</translation>
    </message>
    <message>
        <source>最小値</source>
        <translation>Minimum</translation>
    </message>
    <message>
        <source>最小値回</source>
        <translation>Min. jump</translation>
    </message>
    <message>
        <source>最小値時間</source>
        <translation>Min. time</translation>
    </message>
</context>
<context>
    <name>StatisticsPanelLayout</name>
    <message>
        <source>項目</source>
        <translation>Item</translation>
    </message>
    <message>
        <source>単位</source>
        <translation>Unit</translation>
    </message>
</context>
<context>
    <name>SubjectFields</name>
    <message>
        <source>被験者番号が正しくありません。</source>
        <translation>The subject number is not valid.</translation>
    </message>
    <message>
        <source>被験者名が正しくありません。</source>
        <translation>The subject name is not valid.</translation>
    </message>
    <message>
        <source>被験者名に保存できない文字「%s」が含まれています。別の文字に置き換えてください。</source>
        <translation>The subject name holds the character &quot;%s&quot;, which cannot be saved. Replace it with another.</translation>
    </message>
    <message>
        <source>被験者名に改行は使えません。</source>
        <translation>The subject name cannot hold a line break.</translation>
    </message>
    <message>
        <source>被験者体重(kg)が正しくありません。</source>
        <translation>The body weight (kg) is not valid.</translation>
    </message>
</context>
<context>
    <name>SystemErrorTexts</name>
    <message>
        <source>操作が許可されていません</source>
        <translation>Operation not permitted</translation>
    </message>
    <message>
        <source>ファイルまたはフォルダがありません</source>
        <translation>No such file or folder</translation>
    </message>
    <message>
        <source>割り込みで中断されました</source>
        <translation>Interrupted</translation>
    </message>
    <message>
        <source>入出力エラーです</source>
        <translation>Input/output error</translation>
    </message>
    <message>
        <source>デバイスがありません</source>
        <translation>No such device</translation>
    </message>
    <message>
        <source>ファイルが正しく開かれていません</source>
        <translation>The file is not open</translation>
    </message>
    <message>
        <source>一時的に使用できません</source>
        <translation>Temporarily unavailable</translation>
    </message>
    <message>
        <source>メモリが足りません</source>
        <translation>Out of memory</translation>
    </message>
    <message>
        <source>アクセスが拒否されました</source>
        <translation>Permission denied</translation>
    </message>
    <message>
        <source>使用中です</source>
        <translation>Busy</translation>
    </message>
    <message>
        <source>既にあります</source>
        <translation>Already exists</translation>
    </message>
    <message>
        <source>フォルダではありません</source>
        <translation>Not a folder</translation>
    </message>
    <message>
        <source>フォルダです</source>
        <translation>Is a folder</translation>
    </message>
    <message>
        <source>引数が正しくありません</source>
        <translation>Invalid argument</translation>
    </message>
    <message>
        <source>開いているファイルが多すぎます</source>
        <translation>Too many open files</translation>
    </message>
    <message>
        <source>端末ではありません</source>
        <translation>Not a terminal</translation>
    </message>
    <message>
        <source>ファイルは使用中です</source>
        <translation>The file is busy</translation>
    </message>
    <message>
        <source>ファイルが大きすぎます</source>
        <translation>File too large</translation>
    </message>
    <message>
        <source>ディスクに空きがありません</source>
        <translation>No space left on the disk</translation>
    </message>
    <message>
        <source>読み取り専用のファイルシステムです</source>
        <translation>Read-only file system</translation>
    </message>
    <message>
        <source>リンクが多すぎます</source>
        <translation>Too many links</translation>
    </message>
    <message>
        <source>名前が長すぎます</source>
        <translation>Name too long</translation>
    </message>
    <message>
        <source>ロックできません</source>
        <translation>No locks available</translation>
    </message>
    <message>
        <source>フォルダが空ではありません</source>
        <translation>Folder not empty</translation>
    </message>
    <message>
        <source>シンボリックリンクの階層が多すぎます</source>
        <translation>Too many levels of symbolic links</translation>
    </message>
    <message>
        <source>変換できない文字があります</source>
        <translation>A character cannot be converted</translation>
    </message>
    <message>
        <source>ディスクの使用量の上限に達しました</source>
        <translation>Disk quota exceeded</translation>
    </message>
    <message>
        <source>時間切れです</source>
        <translation>Timed out</translation>
    </message>
    <message>
        <source>ファイルのハンドルが古くなっています</source>
        <translation>Stale file handle</translation>
    </message>
</context>
<context>
    <name>TeamSession</name>
    <message>
        <source>選手ごとの試技数は 1 から %d までです。</source>
        <translation>Trials per athlete go from 1 to %d.</translation>
    </message>
    <message>
        <source>名簿に選手がいません。</source>
        <translation>The roster has no athletes.</translation>
    </message>
    <message>
        <source>名簿にグループ「%s」の選手がいません。</source>
        <translation>The roster has no athletes in the group &quot;%s&quot;.</translation>
    </message>
    <message>
        <source>セッションのフォルダ<byte value="xd"/>
(%s)<byte value="xd"/>
を作れません。（%s）</source>
        <translation>The session folder<byte value="xd"/>
(%s)<byte value="xd"/>
cannot be made. (%s)</translation>
    </message>
    <message>
        <source>ファイル<byte value="xd"/>
(%s)<byte value="xd"/>
の名前を変えられません。（%s）</source>
        <translation>The file<byte value="xd"/>
(%s)<byte value="xd"/>
cannot be renamed. (%s)</translation>
    </message>
    <message>
        <source>ファイル<byte value="xd"/>
(%s)<byte value="xd"/>
の書き込みに失敗しました。（%s）</source>
        <translation>The file<byte value="xd"/>
(%s)<byte value="xd"/>
could not be written. (%s)</translation>
    </message>
</context>
<context>
    <name>TeamSessionShell</name>
    <message>
        <source>csvファイル (*.csv)|*.csv|全てのファイル (*.*)|*.*||</source>
        <translation>CSV files (*.csv)|*.csv|All files (*.*)|*.*||</translation>
    </message>
    <message>
        <source>名簿の読み込み...</source>
        <translation>Read Roster...</translation>
    </message>
    <message>
        <source>セッションの開始...</source>
        <translation>Start Session...</translation>
    </message>
    <message>
        <source>最後の試技をやり直す</source>
        <translation>Redo the Last Trial</translation>
    </message>
    <message>
        <source>次の選手へ（スキップ）</source>
        <translation>Next Athlete (Skip)</translation>
    </message>
    <message>
        <source>前の選手へ</source>
        <translation>Previous Athlete</translation>
    </message>
    <message>
        <source>セッションの終了</source>
        <translation>End Session</translation>
    </message>
    <message>
        <source>セッション</source>
        <translation>Session</translation>
    </message>
    <message>
        <source>名簿の読み込み</source>
        <translation>Read a Roster</translation>
    </message>
    <message>
        <source>名簿を読み込みました：%1 人</source>
        <translation>Roster read: %1 athletes</translation>
    </message>
    <message>
        <source>セッションの試技はすべて終わりました。</source>
        <translation>All trials of the session are done.</translation>
    </message>
    <message>
        <source>跳躍がなかったため保存していません。</source>
        <translation>Not saved: there were no jumps.</translation>
    </message>
    <message>
        <source>保存できなかったため、セッションを終了しました。</source>
        <translation>The session ended because the trial could not be saved.</translation>
    </message>
    <message>
        <source>保存しました：</source>
        <translation>Saved: </translation>
    </message>
    <message>
        <source>セッションを終了しました。</source>
        <translation>The session has ended.</translation>
    </message>
</context>
<context>
    <name>TitleLineText</name>
    <message>
        <source>番号：%d %s (%.2f kg) 試技番号：%d</source>
        <translation>No. %d %s (%.2f kg) Trial %d</translation>
    </message>
</context>
<context>
    <name>TrialScoreText</name>
    <message>
        <source>最初の %u 回を除き、</source>
        <translation>leaving out the first %u, </translation>
    </message>
    <message>
        <source>採点ルール：%s接地時間 %s 秒以上かつ滞空時間 %s 秒以上の跳躍を採点（上位 %u 回を平均）</source>
        <translation>Scoring rule: %sjumps with contact time of %s s or more and flight time of %s s or more are scored (mean of the best %u)</translation>
    </message>
    <message>
        <source>採点跳躍：%u / %u 回</source>
        <translation>Scored jumps: %u / %u</translation>
    </message>
    <message>
        <source>&#x3000;最高：%s</source>
        <translation>   Best: %s</translation>
    </message>
    <message>
        <source>&#x3000;最高：第 %u 回 RJ指数 %s（跳躍高 %s cm、接地時間 %s 秒）</source>
        <translation>   Best: jump %u RJ index %s (height %s cm, contact time %s s)</translation>
    </message>
    <message>
        <source>上位 %u 回平均 RJ指数：%s&#x3000;疲労 跳躍高：%s&#x3000;RJ指数：%s&#x3000;変動係数 RJ指数：%s</source>
        <translation>Mean of best %u RJ index: %s   Fatigue height: %s   RJ index: %s   CV RJ index: %s</translation>
    </message>
</context>
<context>
    <name>WrittenMetricsCheck</name>
    <message>
        <source>最大値</source>
        <translation>maximum</translation>
    </message>
    <message>
        <source>最小値</source>
        <translation>minimum</translation>
    </message>
    <message>
        <source>統計情報の%s（%s）%s が計測データと合わない</source>
        <translation>the statistics&apos; %s (%s) %s does not match the measured data</translation>
    </message>
    <message>
        <source>値</source>
        <translation>value</translation>
    </message>
    <message>
        <source>平均</source>
        <translation>mean</translation>
    </message>
    <message>
        <source>標準偏差</source>
        <translation>standard deviation</translation>
    </message>
    <message>
        <source>最大値時間</source>
        <translation>time of the maximum</translation>
    </message>
    <message>
        <source>最小値時間</source>
        <translation>time of the minimum</translation>
    </message>
</context>
</TS>
