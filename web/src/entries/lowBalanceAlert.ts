import '../styles/styles.css';
import { applyForceMotion } from '../styles';
import { renderPage } from '../lib/render-page';
import { LowBalanceAlertPopup } from '../pages/low-balance-alert/LowBalanceAlertPopup';

applyForceMotion();
renderPage('low-balance-alert-root', LowBalanceAlertPopup);
